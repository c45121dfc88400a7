#pragma once

// The payloads of the frames. Every Decode function throws Code::ProtocolViolation unless it is
// given exactly one well-formed payload.

#include <cstdint>
#include <map>
#include <string>

#include "base/common/error.h"
#include "requests/wire/bytes.h"

namespace Ipc {

/// The client's first frame: which service it wants, and who it is.
struct Hello {
  enum class Proof : std::uint8_t {
    Logon = 1,   ///< the user name and password below
    Ticket = 2,  ///< the certificate of the TLS handshake
  };

  std::uint32_t ServiceId = 0;
  Proof Identity = Proof::Logon;
  std::u16string UserName;
  std::u16string Password;
};

/// One call of a method. It is also the content of a request script.
struct CallMessage {
  std::uint32_t ComponentId = 0;
  std::uint32_t MethodId = 0;
  std::uint64_t ComponentVersion = 0;
  std::map<std::string, std::u16string> Properties;
  std::string Packet;

  bool operator==(const CallMessage&) const = default;
};

/// The versions of a component's interface that a service speaks.
struct VersionRange {
  std::uint32_t Current = 0;
  std::uint32_t Lowest = 0;
};

Bytes EncodeHello(const Hello& hello);
Hello DecodeHello(ByteView payload);

Bytes EncodeCall(const CallMessage& call);
CallMessage DecodeCall(ByteView payload);

Bytes EncodeVersionRange(const VersionRange& versions);
VersionRange DecodeVersionRange(ByteView payload);

/// The payload of Progress (a percentage) and of VersionQuery (a component id).
Bytes EncodeNumber(std::uint32_t number);
std::uint32_t DecodeNumber(ByteView payload);

/// A Failure always holds a failure: one that says "success" is malformed.
Bytes EncodeFailure(const Common::Error& error);
Common::Error DecodeFailure(ByteView payload);

}  // namespace Ipc
