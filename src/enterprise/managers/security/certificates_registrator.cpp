#include "enterprise/managers/security/certificates_registrator.h"

#include "enterprise/common/ipc/access/run_request.h"
#include "interfaces/security_manager.h"

namespace SecurityManagement {

bool CertificatesRegistratorCallback::CheckCertificate(
    const Network::CertificateObject& certificate, const Network::ConnectionInfo& connection) {
  const std::pair key(connection.Address, connection.ServiceId);
  if (Registered.contains(key))
    return true;
  auto request = SecurityManager::MakeAddTrustedCertificateRequest(
      connection.Address, connection.ServiceId, certificate.GetCertificate());
  Outcome = ExecuteWithTimeout(Truster, std::move(request), RegistrationTimeout);
  if (!Outcome)
    Registered.insert(key);
  return true;
}

}  // namespace SecurityManagement
