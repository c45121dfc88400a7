#pragma once

#include "base/common/error.h"

/// The codes of the errors that establishing trust raises by itself.
namespace SecurityManagement::Code {

/// The service reports a certificate other than the one that its handshake showed.
inline constexpr Common::ErrorCode CertificateNotShown = 0xAD0010;
/// A step failed after the other service had been told to trust the certificate.
inline constexpr Common::ErrorCode TrustOneWay = 0xAD0011;

}  // namespace SecurityManagement::Code
