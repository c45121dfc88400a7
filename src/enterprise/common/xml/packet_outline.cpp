#include "enterprise/common/xml/packet_outline.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <utility>

#include "core/xml/reader.h"
#include "enterprise/common/xml/packet_format.h"
#include "enterprise/common/xml/terminated_copy.h"

namespace Serialization {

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
    if (name == PacketFormat::VersionAttribute && !std::exchange(HasVersion, true)) {
      Elements.back().Version = WithTerminatedCopy(
          value, [](const char* digits) { return std::strtoull(digits, nullptr, 10); });
    }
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

namespace {

/// Most elements of a packet take about so many bytes, which is what is allowed for each when
/// reserving room for them.
constexpr std::size_t UsualElementSize = 24;
/// No more room than for so many is reserved, since a large packet may be mostly one text.
constexpr std::size_t MaxReservedElements = std::size_t{1} << 16;

}  // namespace

PacketOutline::PacketOutline(std::string_view packet, Bytes bytes) {
  Parse(packet, bytes);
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
  Builder builder(*this);
  if (!Xml::ReadDocument(Source, builder))
    Elements.clear();
}

ElementValue PacketOutline::ValueOf(const Element& element) const {
  const char* const narrow = (element.NarrowOffset & InPacket) != 0
                                 ? Source.data() + (element.NarrowOffset & ~InPacket)
                                 : NarrowTexts.data() + element.NarrowOffset;
  return {{narrow, element.ValueSize},
          {&WideTexts[element.WideOffset], element.WideOffset != 0 ? element.ValueSize : 0}};
}

}  // namespace Serialization
