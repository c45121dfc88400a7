#include "enterprise/common/xml/packet_outline.h"

#include <cstdlib>
#include <utility>

#include "core/common/text_conversion.h"
#include "core/xml/reader.h"
#include "enterprise/common/xml/packet_format.h"

namespace Serialization {

class PacketOutline::Builder final : public Xml::xml_reader_interface {
public:
  explicit Builder(PacketOutline& outline) : Elements(outline.Elements), Values(outline.Values) {}

  void StartElement(std::string_view name) override {
    Open.push_back(Elements.size());
    Elements.push_back({.Name = name, .ValueOffset = Values.size()});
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
    Values += text;
    Elements.back().ValueSize += text.size();
  }

  void EndElement() override {
    Elements[Open.back()].End = Elements.size();
    Open.pop_back();
  }

private:
  std::vector<Element>& Elements;
  std::u16string& Values;
  std::vector<std::size_t> Open;
  bool HasVersion = false;
};

PacketOutline::PacketOutline(std::string_view packet) : Packet(packet) {
  Values.reserve(Packet.size());
  Builder builder(*this);
  if (!Xml::ReadDocument(Packet, builder))
    Elements.clear();
}

}  // namespace Serialization
