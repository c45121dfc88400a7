/*
 * Converts between a whole XML packet and the bare elements in it, so that tests can state just
 * the elements. Writing cuts the fixed wrapper off, and reading puts it back on.
 */
#include "tests/support/definitions/packet_text.h"

#include "data/packets/packet_deserializer.h"
#include "data/packets/packet_serializer.h"

namespace Testing {

namespace {

constexpr std::string_view PacketStart = "\xEF\xBB\xBF<XML_SERIALIZER>";
constexpr std::string_view PacketEnd = "</XML_SERIALIZER>";

}  // namespace

std::string Packet(std::string_view elements) {
  return std::string(PacketStart).append(elements).append(PacketEnd);
}

std::string IsTrait(std::string_view typeName) {
  return R"(<traits><trait  name="Is" type="StringValue">)" + std::string(typeName) +
         "</trait></traits>";
}

std::string WriteElements(const Schema::CompoundType& type, const void* value) {
  const auto out = Serialization::CreateXMLPacketSerializer();
  type.WriteContent(*out, value);
  const std::string packet = out->Finish();
  // The cut goes by length alone, 19 bytes in front with the byte order mark and 17 behind, so
  // both constants must match what the serializer writes.
  return packet.substr(PacketStart.size(), packet.size() - PacketStart.size() - PacketEnd.size());
}

void ReadElements(const Schema::CompoundType& type, std::string_view elements, void* value) {
  type.ReadContent(*Serialization::CreateXMLPacketDeserializer(Packet(elements)), value);
}

}  // namespace Testing
