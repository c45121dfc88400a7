#pragma once

#include <functional>

#include "files/ssl/check_certificate_callback.h"
#include "files/ssl/handles.h"
#include "requests/access/access_point.h"

namespace SecurityManagement {

/// The status handler of one connection: it keeps the certificate that the service showed in the
/// handshake, which is the one that the logon then went to. A connection through the local socket
/// has no handshake, and leaves it empty.
class HandshakeCertificate final : public Binding::AccessPoint::StatusHandler,
                                   private Network::CheckCertificateCallback {
public:
  Network::CheckCertificateCallback* GetCertificateCheck() override { return this; }

  /// The DER form; empty when none was shown. Once the connection is made, which it waits for.
  const Network::Bytes& Get() const { return Shown; }

  /// Remembers the certificate shown as the host's, where the connection left that to its caller
  /// (Binding::ConnectionParameters::PinOnlyOnceProven); else does nothing. Throws when the hash
  /// cannot be kept.
  void Remember() const;

private:
  bool CheckCertificate(const Network::CertificateObject& certificate,
                        const Network::ConnectionInfo& connection) override;

  Network::Bytes Shown;
  std::function<void()> RememberShown;
};

}  // namespace SecurityManagement
