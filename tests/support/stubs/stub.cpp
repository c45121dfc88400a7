/*
 * Plays the service's end of a call on XML packets. ServeRequest reads the request into the
 * caller's storage, lets a handler work on it and writes the reply from the same storage. A
 * Common::Error on the way becomes a reply that holds just that error. The arguments are untyped
 * pointers, so their order and types must match the method's parameters.
 */
#include "tests/support/stubs/stub.h"

#include "data/packets/packet_deserializer.h"
#include "data/packets/packet_serializer.h"
#include "data/serialize/scopes.h"

namespace Testing {

using namespace Serialization;

namespace {

// Arguments that are not part of the request keep the value the caller gave them.
void ReadRequest(const Binding::MethodDescription& method, std::string_view packet,
                 std::span<void* const> arguments) {
  const auto in = CreateXMLPacketDeserializer(packet);
  const std::string name = method.Descriptor().RequestElement();
  const ReadMetaInfoScope request(*in, {name});
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (method.Parameters()[i].IsInRequest())
      method.Parameters()[i].Read(*in, arguments[i]);
  }
}

// The loop runs over the arguments, so with none of them the parameters are not touched and may be
// empty too, as MakeReplyPacket passes them.
std::string WriteReplyOf(const Binding::RequestDescriptor& call,
                         Schema::LinkedRows<Binding::ParameterRow> parameters,
                         const Common::Error& result, std::span<void* const> arguments) {
  const auto out = CreateXMLPacketSerializer();
  const std::string name = call.ReplyElement();
  WriteMetaInfoScope reply(*out, {name});
  out->Write({Binding::ResultElement}, result);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (parameters[i].IsInReply())
      parameters[i].Write(*out, arguments[i]);
  }
  // Closes the reply element before the packet is taken. The scope's destructor would run too
  // late, after the return value has been made.
  reply.Finish();
  return out->Finish();
}

}  // namespace

std::string WriteReply(const Binding::MethodDescription& method, const Common::Error& result,
                       std::span<void* const> arguments) {
  return WriteReplyOf(method.Descriptor(), method.Parameters(), result, arguments);
}

std::string MakeReplyPacket(const Binding::RequestDescriptor& call, const Common::Error& result) {
  return WriteReplyOf(call, {}, result, {});
}

// The try covers the whole body, writing the reply included. Exceptions of other types pass
// through to the caller.
std::string ServeRequest(const Binding::MethodDescription& method, std::string_view requestPacket,
                         std::span<void* const> arguments,
                         const std::function<void()>& handle) try {
  ReadRequest(method, requestPacket, arguments);
  handle();
  return WriteReply(method, {}, arguments);
} catch (const Common::Error& error) {
  return MakeReplyPacket(method.Descriptor(), error);
}

// The stub refers to the method, which must outlive it. The request is not read, so even a
// malformed one gets this result.
Stub MakeFailingStub(const Binding::MethodDescription& method, Common::Error result) {
  return {&method.Descriptor(), [&method, result = std::move(result)](std::string_view) {
            return MakeReplyPacket(method.Descriptor(), result);
          }};
}

}  // namespace Testing
