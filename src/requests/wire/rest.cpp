#include "requests/wire/rest.h"

#include "requests/wire/errors.h"
#include "requests/wire/payload.h"

namespace Ipc {
namespace {

enum class Part : std::uint8_t { None = 0, File = 1 };

}  // namespace

Bytes EncodeRest(const RestMessage& message) {
  PayloadWriter writer;
  writer.Text(message.Method).Text(message.Request.Path);
  writer.Number(static_cast<std::uint32_t>(message.Request.Parameters.size()));
  for (const auto& [name, value] : message.Request.Parameters)
    writer.Text(name).Text(value);
  if (!message.File)
    return writer.Number(static_cast<std::uint8_t>(Part::None)).Take();
  const RestFilePart& file = *message.File;
  writer.Number(static_cast<std::uint8_t>(Part::File))
      .Text(file.FieldName)
      .Text(file.FileName)
      .Text(file.ContentType)
      .Text(AsText(file.Content));
  return writer.Take();
}

RestMessage DecodeRest(ByteView payload) {
  PayloadReader reader(payload);
  RestMessage message{.Method = reader.Text(), .Request = {.Path = reader.Text()}};
  for (auto left = reader.Number<std::uint32_t>(); left > 0; --left) {
    std::string name = reader.Text();
    // A name given twice is no query that a client of ours sends.
    if (!message.Request.Parameters.emplace(std::move(name), reader.Text()).second)
      throw ProtocolViolation();
  }
  switch (Part{reader.Number<std::uint8_t>()}) {
    case Part::None:
      break;
    case Part::File: {
      RestFilePart& file = message.File.emplace();
      file.FieldName = reader.Text();
      file.FileName = reader.Text();
      file.ContentType = reader.Text();
      const std::string content = reader.Text();
      file.Content.assign(content.begin(), content.end());
      break;
    }
    default:
      throw ProtocolViolation();
  }
  reader.ExpectEnd();
  return message;
}

Bytes EncodeRestResponse(const RestResponse& response) {
  return PayloadWriter().Number(response.Status).Rest(response.Body).Take();
}

RestResponse DecodeRestResponse(ByteView payload) {
  PayloadReader reader(payload);
  RestResponse response{.Status = reader.Number<std::uint32_t>()};
  const ByteView body = reader.Rest();
  response.Body.assign(body.begin(), body.end());
  return response;
}

}  // namespace Ipc
