/*
 * Turns a request and its reply into whole XML packets around the virtual WriteRequest and
 * ReadReply; the stream reader here gathers every byte before it parses.
 */
#include "requests/binding/request.h"

#include "data/packets/packet_deserializer.h"
#include "data/packets/packet_serializer.h"

namespace Binding {

void Request::SetProperty(const std::string& name, std::u16string value) {
  Properties.insert_or_assign(name, std::move(value));
}

std::string Request::WriteRequestPacket() const {
  // The cast keeps only the low 32 bits of the 64-bit filter.
  const auto out =
      Serialization::CreateXMLPacketSerializer(static_cast<std::uint32_t>(GetPacketFilter()));
  out->RefuseUnknownValues();
  WriteRequest(*out);
  return out->Finish();
}

Common::Error Request::ReadReplyPacket(std::string_view packet) {
  return ReadReply(*Serialization::CreateBorrowingXMLPacketDeserializer(packet));
}

Common::Error Request::ReadReplyStream(ReplySource& source) {
  std::string packet;
  // An empty piece does not end the loop, only an absent one.
  while (const std::optional<std::string_view> bytes = source.Next())
    packet += *bytes;
  // Next ends alike after a failure, so this comes before parsing: a packet cut short gives the
  // source's failure, not a parse error.
  if (Common::Error failure = source.GetFailure())
    return failure;
  return ReadReplyPacket(packet);
}

std::unique_ptr<Serialization::Deserializer> Request::CreatePacketReader(
    std::uint32_t version) const {
  return Serialization::CreateXMLPacketDeserializer(WriteRequestPacket(), version);
}

}  // namespace Binding
