#include "domains/security/handshake_certificate.h"

namespace SecurityManagement {

bool HandshakeCertificate::CheckCertificate(const Network::CertificateObject& certificate,
                                            const Network::ConnectionInfo& connection) {
  Shown = certificate.GetCertificate();
  RememberShown = connection.RememberCertificate;
  return true;
}

void HandshakeCertificate::Remember() const {
  if (RememberShown)
    RememberShown();
}

}  // namespace SecurityManagement
