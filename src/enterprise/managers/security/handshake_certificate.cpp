#include "enterprise/managers/security/handshake_certificate.h"

namespace SecurityManagement {

bool HandshakeCertificate::CheckCertificate(const Network::CertificateObject& certificate,
                                            const Network::ConnectionInfo&) {
  Shown = certificate.GetCertificate();
  return true;
}

}  // namespace SecurityManagement
