#include "enterprise/common/xml/packet_outline.h"

#include <algorithm>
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
    const bool followsChild = Open.back() != Elements.size() - 1;
    if (followsChild)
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

  void EndElement() override {
    Elements[Open.back()].End = Elements.size();
    Open.pop_back();
  }

private:
  static bool IsLatin1(std::u16string_view text) {
    return std::accumulate(text.begin(), text.end(), u'\0', std::bit_or<>()) <= 0xFF;
  }

  std::string_view Intern(std::string_view name) {
    const auto known = Outline.Names.find(name);
    return known != Outline.Names.end() ? *known : *Outline.Names.emplace(name).first;
  }

  PacketOutline& Outline;
  std::vector<Element>& Elements;
  std::vector<std::size_t> Open;
  bool HasVersion = false;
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
