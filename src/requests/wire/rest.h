#pragma once

// The REST exchange, which rides a service's connection as a Rest frame and is answered like a
// Call. Decode functions throw Code::ProtocolViolation unless they are given exactly one
// well-formed payload.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "requests/wire/bytes.h"
#include "requests/wire/frame.h"

namespace Ipc {

/// One request to a path of the service's REST interface. Texts are UTF-8.
struct RestRequest {
  std::string Path;
  /// The names and values of the query.
  std::map<std::string, std::string> Parameters;

  bool operator==(const RestRequest&) const = default;
};

/// A file that is uploaded with a request, as one part of a form.
struct RestFilePart {
  std::string FieldName;
  std::string FileName;
  std::string ContentType;
  Bytes Content;

  bool operator==(const RestFilePart&) const = default;
};

/// The service's answer, whatever its status.
struct RestResponse {
  std::uint32_t Status = 0;
  Bytes Body;

  bool operator==(const RestResponse&) const = default;
};

/// The payload of a Rest frame.
struct RestMessage {
  std::string Method;
  RestRequest Request;
  std::optional<RestFilePart> File;

  bool operator==(const RestMessage&) const = default;
};

/// A file part may hold so much, so that a request with its texts fits one frame.
inline constexpr std::size_t MaxRestFileSize = MaxPayloadSize - (64 << 10);

Bytes EncodeRest(const RestMessage& message);
RestMessage DecodeRest(ByteView payload);

/// The answer is a Reply, or the Reply after ReplyPieces.
Bytes EncodeRestResponse(const RestResponse& response);
RestResponse DecodeRestResponse(ByteView payload);

}  // namespace Ipc
