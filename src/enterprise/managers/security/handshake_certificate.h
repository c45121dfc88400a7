#pragma once

#include "core/network/ssl/check_certificate_callback.h"
#include "core/network/ssl/handles.h"
#include "enterprise/common/ipc/access/access_point.h"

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

private:
  bool CheckCertificate(const Network::CertificateObject& certificate,
                        const Network::ConnectionInfo& connection) override;

  Network::Bytes Shown;
};

}  // namespace SecurityManagement
