#include "domains/security/establish_trust.h"

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "domains/security/error_codes.h"
#include "interfaces/machine.h"
#include "interfaces/security_manager.h"
#include "messages/security.h"
#include "requests/access/run_request.h"

namespace SecurityManagement {
namespace {

using Binding::AccessPoint;
using Common::Error;

/// The milliseconds that each request of a registration may take.
constexpr std::uint32_t RegistrationTimeout = 120'000;
/// The address under which the services of one machine know each other.
constexpr std::u16string_view LoopbackAddress = u"127.0.0.1";

void Execute(AccessPoint& service, Binding::RequestPtr request) {
  ExecuteWithTimeout(service, std::move(request), RegistrationTimeout).ThrowIfFailed();
}

/// What the service reports is only taken for what its handshake showed: else any service that
/// could answer there would be trusted under its name.
Network::Bytes GetServerCertificate(AccessPoint& server, const HandshakeCertificate& shown) {
  Network::Bytes certificate;
  Execute(server, SecurityManager::MakeGetServerCertificateRequest(certificate));
  const Binding::ConnectionDescription description = server.GetConnectionDescription();
  if (!description.IsLocal && (shown.Get().empty() || certificate != shown.Get())) {
    throw Error(Code::CertificateNotShown,
                Format(Msg::CertificateNotShown, Common::MaskAddressPassword(description.Address)));
  }
  return certificate;
}

}  // namespace

Error EstablishTrust(AccessPoint& first, const HandshakeCertificate& shownByFirst,
                     AccessPoint& second, bool mutual) {
  bool secondTrustsFirst = false;
  try {
    Network::Bytes certificate;
    Execute(second, SecurityManager::MakeGetCertificateRequest(first.GetServiceId(), certificate));
    ServiceInfo trusted{.TargetService = second.GetServiceId()};
    Execute(second,
            MachineManagement::MachineManager::MakeGetMachineIDRequest(trusted.TargetMachine));

    if (mutual) {
      const Network::Bytes server = GetServerCertificate(first, shownByFirst);
      const Binding::ConnectionDescription description = first.GetConnectionDescription();
      const std::u16string address =
          description.IsLocal ? std::u16string(LoopbackAddress) : description.Address;
      Execute(second, SecurityManager::MakeAddTrustedCertificateRequest(
                          address, first.GetServiceId(), server));
      secondTrustsFirst = true;
    }

    Execute(first, SecurityManager::MakeAddTrustedServiceRequest(trusted, certificate));
    return {};
  } catch (const Error& error) {
    if (!secondTrustsFirst)
      return error;
    const std::u16string address =
        Common::MaskAddressPassword(first.GetConnectionDescription().Address);
    return Error(Code::TrustOneWay, Format(Msg::TrustOneWay, address)).SetNested(error);
  }
}

}  // namespace SecurityManagement
