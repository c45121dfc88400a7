#include "enterprise/common/xml/packet_outline.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "core/common/text_conversion.h"
#include "core/xml/reader.h"
#include "enterprise/common/xml/packet_format.h"

namespace Serialization {

class PacketOutline::Builder final : public Xml::xml_reader_interface {
public:
  explicit Builder(PacketOutline& outline) : Outline(outline), Elements(outline.Elements) {}

  void StartElement(std::string_view name) override {
    Open.push_back(Elements.size());
    Elements.push_back({.Name = Intern(name)});
    HasVersion = false;
  }

  void Attribute(std::string_view name, std::u16string_view value) override {
    if (name == PacketFormat::VersionAttribute && !std::exchange(HasVersion, true))
      Elements.back().Version = std::strtoull(Common::Narrow(value).c_str(), nullptr, 10);
  }

  void Text(std::u16string_view text) override {
    if (FollowsChild())
      return;
    Element& element = Elements.back();
    element.ValueSize = text.size();
    element.NarrowOffset = Outline.NarrowTexts.size();
    // Narrowed in place: a text can be large.
    Outline.NarrowTexts.resize(element.NarrowOffset + text.size() + 1);
    std::ranges::transform(text, Outline.NarrowTexts.begin() + element.NarrowOffset,
                           [](char16_t unit) { return static_cast<char>(unit); });
    if (!IsLatin1(text)) {
      element.WideOffset = Outline.WideTexts.size();
      Outline.WideTexts += text;
    }
  }

  void AsciiText(std::string_view text) override {
    if (FollowsChild())
      return;
    Element& element = Elements.back();
    element.ValueSize = text.size();
    element.NarrowOffset = Outline.NarrowTexts.size();
    Outline.NarrowTexts.append(text);
    Outline.NarrowTexts += '\0';
  }

  void EndElement() override {
    Elements[Open.back()].End = Elements.size();
    Open.pop_back();
  }

private:
  static bool IsLatin1(std::u16string_view text) {
    return std::accumulate(text.begin(), text.end(), u'\0', std::bit_or<>()) <= 0xFF;
  }

  bool FollowsChild() const { return Open.back() != Elements.size() - 1; }

  /// A packet has few names, each many times: one seen lately is found without the search.
  std::string_view Intern(std::string_view name) {
    const auto byte = [](char c) {
      return static_cast<std::size_t>(static_cast<unsigned char>(c));
    };
    std::string_view& recent =
        Recent[(name.size() * 7 + byte(name.front()) + byte(name.back()) * 3) % Recent.size()];
    if (recent.size() == name.size() && std::equal(name.begin(), name.end(), recent.begin()))
      return recent;
    const auto known = Outline.Names.find(name);
    recent = known != Outline.Names.end() ? *known : *Outline.Names.emplace(name).first;
    return recent;
  }

  PacketOutline& Outline;
  std::vector<Element>& Elements;
  std::vector<std::size_t> Open;
  bool HasVersion = false;
  std::array<std::string_view, 64> Recent;
};

namespace {

constexpr std::size_t MaxKeptNames = 256;

}  // namespace

PacketOutline::PacketOutline(std::string_view packet) {
  Parse(packet);
}

void PacketOutline::Parse(std::string_view packet) {
  Elements.clear();
  // The names of one packet serve the next, which mostly has the same; but not without end.
  if (Names.size() > MaxKeptNames)
    Names.clear();
  NarrowTexts.resize(1);
  WideTexts.resize(1);
  NarrowTexts.reserve(packet.size());
  Builder builder(*this);
  if (!Xml::ReadDocument(packet, builder))
    Elements.clear();
}

ElementValue PacketOutline::ValueOf(const Element& element) const {
  return {{&NarrowTexts[element.NarrowOffset], element.ValueSize},
          {&WideTexts[element.WideOffset], element.WideOffset != 0 ? element.ValueSize : 0}};
}

}  // namespace Serialization
