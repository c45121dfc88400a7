#include "requests/wire/messages.h"

#include "base/common/error_bytes.h"
#include "base/common/text_conversion.h"
#include "requests/wire/errors.h"
#include "requests/wire/payload.h"

namespace Ipc {
namespace {

constexpr std::uint32_t ProtocolVersion = 1;

}  // namespace

Bytes EncodeHello(const Hello& hello) {
  return PayloadWriter()
      .Number(ProtocolVersion)
      .Number(hello.ServiceId)
      .Number(static_cast<std::uint8_t>(hello.Identity))
      .Text(Common::Utf16ToUtf8(hello.UserName))
      .Text(Common::Utf16ToUtf8(hello.Password))
      .Take();
}

Hello DecodeHello(ByteView payload) {
  PayloadReader reader(payload);
  if (reader.Number<std::uint32_t>() != ProtocolVersion)
    throw ProtocolViolation();
  Hello hello{.ServiceId = reader.Number<std::uint32_t>(),
              .Identity = Hello::Proof{reader.Number<std::uint8_t>()},
              .UserName = Common::Utf8ToUtf16(reader.Text()),
              .Password = Common::Utf8ToUtf16(reader.Text())};
  reader.ExpectEnd();
  if (hello.Identity != Hello::Proof::Logon && hello.Identity != Hello::Proof::Ticket)
    throw ProtocolViolation();
  return hello;
}

Bytes EncodeCall(const CallMessage& call) {
  PayloadWriter writer;
  writer.Number(call.ComponentId).Number(call.MethodId).Number(call.ComponentVersion);
  writer.Number(static_cast<std::uint32_t>(call.Properties.size()));
  for (const auto& [name, value] : call.Properties)
    writer.Text(name).Text(Common::Utf16ToUtf8(value));
  return writer.Rest(AsBytes(call.Packet)).Take();
}

CallMessage DecodeCall(ByteView payload) {
  PayloadReader reader(payload);
  CallMessage call;
  call.ComponentId = reader.Number<std::uint32_t>();
  call.MethodId = reader.Number<std::uint32_t>();
  call.ComponentVersion = reader.Number<std::uint64_t>();
  for (auto left = reader.Number<std::uint32_t>(); left > 0; --left) {
    const std::string name = reader.Text();
    call.Properties[name] = Common::Utf8ToUtf16(reader.Text());
  }
  call.Packet = AsText(reader.Rest());
  return call;
}

Bytes EncodeVersionRange(const VersionRange& versions) {
  return PayloadWriter().Number(versions.Current).Number(versions.Lowest).Take();
}

VersionRange DecodeVersionRange(ByteView payload) {
  PayloadReader reader(payload);
  const VersionRange versions{reader.Number<std::uint32_t>(), reader.Number<std::uint32_t>()};
  reader.ExpectEnd();
  return versions;
}

Bytes EncodeNumber(std::uint32_t number) {
  return PayloadWriter().Number(number).Take();
}

std::uint32_t DecodeNumber(ByteView payload) {
  PayloadReader reader(payload);
  const auto number = reader.Number<std::uint32_t>();
  reader.ExpectEnd();
  return number;
}

Bytes EncodeFailure(const Error& error) {
  return Common::SerializeError(error);
}

Error DecodeFailure(ByteView payload) {
  Error failure = Common::DeserializeError(payload);
  if (!failure)
    throw ProtocolViolation();
  return failure;
}

}  // namespace Ipc
