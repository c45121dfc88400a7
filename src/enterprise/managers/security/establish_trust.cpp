#include "enterprise/managers/security/establish_trust.h"

#include "enterprise/common/ipc/access/run_request.h"
#include "enterprise/common/ipc/client/connect.h"
#include "enterprise/managers/security/certificates_registrator.h"
#include "interfaces/machine.h"
#include "interfaces/security_manager.h"

namespace SecurityManagement {
namespace {

using Binding::AccessPoint;
using Common::Error;

class RegistratorHandler final : public AccessPoint::StatusHandler {
public:
  explicit RegistratorHandler(AccessPoint& truster) : Registrator(truster) {}

  Network::CheckCertificateCallback* GetCertificateCheck() override { return &Registrator; }

  CertificatesRegistratorCallback Registrator;
};

void Execute(AccessPoint& service, Binding::RequestPtr request) {
  ExecuteWithTimeout(service, std::move(request), RegistrationTimeout).ThrowIfFailed();
}

void TrustRemoteServer(AccessPoint& server, AccessPoint& truster) {
  Network::Bytes certificate;
  Execute(server, SecurityManager::MakeGetServerCertificateRequest(certificate));
  Execute(truster,
          SecurityManager::MakeAddTrustedCertificateRequest(
              server.GetConnectionDescription().Address, server.GetServiceId(), certificate));
}

/// Takes the certificate from a handshake. The logon that follows it is a dummy, and may be
/// refused.
void TrustLocalServer(std::uint32_t serviceId, AccessPoint& truster) {
  const Binding::ConnectionParameters loopback{
      .Host = "127.0.0.1", .UserName = u"?", .Password = u"?"};
  const auto handler = std::make_shared<RegistratorHandler>(truster);
  Error connectFailure;
  if (serviceId == Binding::ServiceId::StorageNode)
    ConnectToService34(loopback, handler, &connectFailure);
  else
    ConnectToService(serviceId, loopback, handler, &connectFailure);

  handler->Registrator.GetOutcome().ThrowIfFailed();
  if (!handler->Registrator.HasRegisteredAny())
    connectFailure.ThrowIfFailed();
}

}  // namespace

Error EstablishTrust(AccessPoint& first, AccessPoint& second, bool mutual) {
  try {
    Network::Bytes certificate;
    Execute(second, SecurityManager::MakeGetCertificateRequest(first.GetServiceId(), certificate));
    ServiceInfo trusted{.TargetService = second.GetServiceId()};
    Execute(second,
            MachineManagement::MachineManager::MakeGetMachineIDRequest(trusted.TargetMachine));

    if (mutual && first.GetConnectionDescription().IsLocal)
      TrustLocalServer(first.GetServiceId(), second);
    else if (mutual)
      TrustRemoteServer(first, second);

    Execute(first, SecurityManager::MakeAddTrustedServiceRequest(trusted, certificate));
    return {};
  } catch (const Error& error) {
    return error;
  }
}

}  // namespace SecurityManagement
