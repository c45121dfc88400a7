#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "files/ssl/certificate_object.h"

namespace Network {

/// Whose certificate is being shown.
struct ConnectionInfo {
  std::u16string Address;
  std::uint32_t ServiceId = 0;
  /// Where the connection has left a certificate that it meets for the first time unremembered,
  /// remembers it as the host's; else empty. It may throw.
  std::function<void()> RememberCertificate;
};

/// Sees a service's certificate after the handshake, before anything is sent to that service.
class CheckCertificateCallback {
public:
  /// Whether to go on. It runs on the connecting thread, and may make calls on other connections.
  virtual bool CheckCertificate(const CertificateObject& certificate,
                                const ConnectionInfo& connection) = 0;

protected:
  ~CheckCertificateCallback() = default;
};

}  // namespace Network
