#pragma once

#include <string_view>

#include "base/common/error.h"

namespace Network {

namespace Code {
inline constexpr Common::ErrorCode Failed = 0x30002;
inline constexpr Common::ErrorCode NotPem = 0x303E9;
inline constexpr Common::ErrorCode CannotReadFile = 0x303EB;
inline constexpr Common::ErrorCode NotCertificate = 0x303EC;
inline constexpr Common::ErrorCode NoPrivateKey = 0x303F0;
inline constexpr Common::ErrorCode CannotEncodeCertificate = 0x303F5;
inline constexpr Common::ErrorCode StoreMissing = 0x303F9;
inline constexpr Common::ErrorCode CannotCreateStore = 0x303FA;
inline constexpr Common::ErrorCode UnknownKeyType = 0x303FC;
inline constexpr Common::ErrorCode CannotEncodeKey = 0x303FD;
inline constexpr Common::ErrorCode BadLocation = 0x30406;
inline constexpr Common::ErrorCode Ssl = 0x30411;
inline constexpr Common::ErrorCode CannotWriteCertificate = 0x307D1;
inline constexpr Common::ErrorCode CannotWriteKey = 0x307D2;
}  // namespace Code

/// Empties this thread's libcrypto error queue into a `Code::Ssl` error whose text is `prefix`
/// and a line for each entry. It is a failure even when the queue was empty.
Common::Error GetSslErrors(std::string_view prefix,
                           Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace Network
