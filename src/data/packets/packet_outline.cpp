#include "data/packets/packet_outline.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

#include "data/packets/packet_format.h"
#include "data/packets/terminated_copy.h"
#include "files/xml/format.h"
#include "files/xml/reader.h"
#include "files/xml/text_runs.h"

namespace Serialization {
namespace {

template <class Char>
std::uint64_t ReadVersion(std::basic_string_view<Char> digits) {
  if (const std::optional<std::uint64_t> plain = ReadPlainDigits(digits))
    return *plain;
  return WithTerminatedCopy(
      digits, [](const char* terminated) { return std::strtoull(terminated, nullptr, 10); });
}

}  // namespace

class PacketOutline::Builder final : public Xml::xml_reader_interface {
public:
  explicit Builder(PacketOutline& outline) : Outline(outline), Elements(outline.Elements) {}

  // Names are views into the packet that is read. Until its end tag, an
  // element's End holds the number of the element around it, so that no stack is needed.

  void StartElement(std::string_view name) override {
    Elements.push_back({.Name = name, .End = Open});
    Open = Elements.size() - 1;
    HasVersion = false;
  }

  void Attribute(std::string_view name, std::u16string_view value) override {
    TakeAttribute(name, value);
  }

  void AsciiAttribute(std::string_view name, std::string_view value) override {
    TakeAttribute(name, value);
  }

  void Text(std::u16string_view text) override {
    if (FollowsChild())
      return;
    Element& element = Elements.back();
    element.ValueSize = text.size();
    element.NarrowOffset = Outline.NarrowTexts.size();
    // Narrowed in place: a text can be large.
    Outline.NarrowTexts.resize(element.NarrowOffset + text.size());
    std::ranges::transform(text, Outline.NarrowTexts.begin() + element.NarrowOffset,
                           [](char16_t unit) { return static_cast<char>(unit); });
    if (!IsLatin1(text)) {
      element.WideOffset = Outline.WideTexts.size();
      Outline.WideTexts += text;
    }
  }

  /// The text is a view into the packet that is read, and is kept so.
  void AsciiText(std::string_view text) override {
    if (FollowsChild())
      return;
    Element& element = Elements.back();
    element.ValueSize = text.size();
    element.NarrowOffset = OffsetOf(text) | InPacket;
  }

  void AsciiLeaf(std::string_view name, std::string_view text) override {
    Elements.push_back({.Name = name,
                        .End = Elements.size() + 1,
                        .ValueSize = text.size(),
                        .NarrowOffset = text.empty() ? 0 : OffsetOf(text) | InPacket});
  }

  void EndElement() override {
    Element& element = Elements[Open];
    Open = std::exchange(element.End, Elements.size());
  }

private:
  template <class Char>
  void TakeAttribute(std::string_view name, std::basic_string_view<Char> value) {
    if (name == PacketFormat::VersionAttribute && !std::exchange(HasVersion, true))
      Elements.back().Version = ReadVersion(value);
  }

  static bool IsLatin1(std::u16string_view text) {
    return std::accumulate(text.begin(), text.end(), u'\0', std::bit_or<>()) <= 0xFF;
  }

  std::size_t OffsetOf(std::string_view text) const {
    return static_cast<std::size_t>(text.data() - Outline.Source.data());
  }

  bool FollowsChild() const { return Open != Elements.size() - 1; }

  PacketOutline& Outline;
  std::vector<Element>& Elements;
  /// The innermost element whose end tag has not come.
  std::size_t Open = 0;
  bool HasVersion = false;
};

/// Outlines a packet that is written as a packet's writer writes it: tags without space in their
/// content, and texts and values of plain ASCII, which mean what their bytes say. Whatever
/// else it meets, well formed or not, it leaves to the reader of any document, which then reads the
/// packet from its start. What it does read, it outlines as that reader would.
class PacketOutline::PlainReader {
public:
  explicit PlainReader(PacketOutline& outline)
    : Packet(outline.Source), Elements(outline.Elements) {}

  /// False if the packet is not so plain; then the elements are left as they came.
  bool Read() {
    using namespace Xml::TextRuns;
    const std::string_view packet = Packet;
    const std::size_t size = packet.size();
    std::size_t at = packet.starts_with(Xml::Utf8ByteOrderMark) ? Xml::Utf8ByteOrderMark.size() : 0;
    if (size - at < 2 || packet[at] != '<')
      return false;
    // The root has no element around it.
    std::size_t open = NoElement;
    std::size_t depth = 0;
    std::size_t count = Elements.size();
    // Ends the element `open`, and stands in the one around it, if there is one.
    const auto close = [&] {
      --depth;
      open = std::exchange(Elements[open].End, count);
      return open != NoElement;
    };
    while (true) {
      // At the "<" of a start tag, which a byte follows.
      if (!Xml::IsNameStart(packet[at + 1]) || ++depth > Xml::MaxDepth)
        return false;
      const std::size_t nameEnd = SkipNameParts(packet, at + 2);
      Elements.push_back({.Name = packet.substr(at + 1, nameEnd - at - 1), .End = open});
      open = count++;
      at = nameEnd;
      // Whether the content is that of `open` before its first child.
      bool isFirst = true;
      if (at != size && packet[at] == '>') {
        ++at;
      } else {
        const std::optional<bool> empty = ReadAttributes(at);
        if (!empty)
          return false;
        if (*empty) {
          if (!close())
            return at == size;
          isFirst = false;
        }
      }
      while (true) {
        // Most elements hold a text, or else their children: a tag comes next, or ends the text.
        if (at == size || packet[at] != '<') {
          const std::size_t textEnd = SkipSpacedRuns<SkipPlainText>(packet, at);
          if (textEnd != at && isFirst) {
            Elements[open].ValueSize = textEnd - at;
            Elements[open].NarrowOffset = at | InPacket;
          }
          at = textEnd;
        }
        if (size - at < 2 || packet[at] != '<')
          return false;
        if (packet[at + 1] != '/')
          break;
        // Exactly "</name>". The name stands before it in the packet.
        const std::string_view name = Elements[open].Name;
        const std::size_t nameAt = at + 2;
        if (size - nameAt <= name.size())
          return false;
        const bool same = size - nameAt >= name.size() + WordSize
                              ? SameBytesWithRoom(packet.data() + nameAt, name.data(), name.size())
                              : packet.compare(nameAt, name.size(), name) == 0;
        if (!same || packet[nameAt + name.size()] != '>')
          return false;
        at = nameAt + name.size() + 1;
        if (!close())
          return at == size;
        isFirst = false;
      }
    }
  }

private:
  static constexpr std::size_t NoElement = ~std::size_t{0};
  /// No more are compared for repeated names; a tag with more is read by the other reader.
  static constexpr std::size_t MaxAttributes = 8;

  bool IsAt(std::size_t at, char byte) const { return at < Packet.size() && Packet[at] == byte; }

  template <class Test>
  bool IsAt(std::size_t at, Test test) const {
    return at < Packet.size() && test(Packet[at]);
  }

  /// Reads from the end of the start tag's name through its ">" or "/>". Tells whether the element
  /// is empty, or nothing if the tag is not plain.
  std::optional<bool> ReadAttributes(std::size_t& at) {
    std::size_t count = 0;
    while (true) {
      const std::size_t spaceStart = at;
      while (IsAt(at, Xml::TextRuns::IsSpace))
        ++at;
      if (IsAt(at, '>')) {
        ++at;
        return false;
      }
      if (IsAt(at, '/')) {
        if (!IsAt(at + 1, '>'))
          return std::nullopt;
        at += 2;
        return true;
      }
      if (at == spaceStart || count == Names.size() || !IsAt(at, Xml::IsNameStart))
        return std::nullopt;
      const std::size_t nameStart = at;
      at = Xml::TextRuns::SkipNameParts(Packet, at + 1);
      const std::string_view name = Packet.substr(nameStart, at - nameStart);
      if (!IsAt(at, '=') || !(IsAt(at + 1, '"') || IsAt(at + 1, '\'')))
        return std::nullopt;
      const char quote = Packet[at + 1];
      const std::size_t valueStart = at + 2;
      using namespace Xml::TextRuns;
      at = quote == '"' ? SkipSpacedRuns<SkipPlainValue<'"'>>(Packet, valueStart)
                        : SkipSpacedRuns<SkipPlainValue<'\''>>(Packet, valueStart);
      const auto seen = Names.begin() + static_cast<std::ptrdiff_t>(count);
      // A repeated name makes the packet malformed.
      if (!IsAt(at, quote) || std::find(Names.begin(), seen, name) != seen)
        return std::nullopt;
      Names[count++] = name;
      if (name == PacketFormat::VersionAttribute)
        Elements.back().Version = ReadVersion(Packet.substr(valueStart, at - valueStart));
      ++at;
    }
  }

  const std::string_view Packet;
  std::vector<Element>& Elements;
  /// Those of the attributes of the tag that is read.
  std::array<std::string_view, MaxAttributes> Names;
};

namespace {

/// Most elements of a packet take about so many bytes, which is what is allowed for each when
/// reserving room for them.
constexpr std::size_t UsualElementSize = 24;
/// No more room than for so many is reserved, since a large packet may be mostly one text.
constexpr std::size_t MaxReservedElements = std::size_t{1} << 16;

/// The elements' memory of the last outline that this thread destroyed, for the next one: a reply
/// of many pages makes one outline after the other, each as large as the one before.
thread_local std::vector<PacketOutline::Element> SpareElements;

}  // namespace

PacketOutline::PacketOutline(std::string_view packet, Bytes bytes)
  : Elements(std::exchange(SpareElements, {})) {
  Parse(packet, bytes);
}

PacketOutline::~PacketOutline() {
  // No more is kept than a packet of usual elements would reserve.
  if (Elements.capacity() > SpareElements.capacity() &&
      Elements.capacity() <= MaxReservedElements) {
    Elements.clear();
    SpareElements = std::move(Elements);
  }
}

void PacketOutline::Parse(std::string_view packet, Bytes bytes) {
  Elements.clear();
  Elements.reserve(std::min(packet.size() / UsualElementSize, MaxReservedElements));
  NarrowTexts.clear();
  WideTexts.resize(1);
  if (bytes == Bytes::Copied) {
    Copy.assign(packet);
    Source = Copy;
  } else {
    Copy.clear();
    Source = packet;
  }
  if (PlainReader(*this).Read())
    return;
  Elements.clear();
  Builder builder(*this);
  if (!Xml::ReadDocument(Source, builder))
    Elements.clear();
}

}  // namespace Serialization
