#include "domains/security/acquire_service_access.h"

#include "base/common/format.h"
#include "base/common/number_text.h"
#include "files/ssl/certificate_object.h"
#include "files/ssl/rsa_key_pair.h"
#include "interfaces/security_manager.h"
#include "messages/ipc.h"
#include "requests/binding/error_codes.h"

namespace Binding {
namespace {

using Common::Error;

Network::CertificateObject AcquireTicket(std::uint32_t serviceId,
                                         const SecurityManagement::SecurityManager_Proxy& manager) {
  const Network::RsaKeyPair keys = Network::GenerateRsaKeyPair();
  if (keys.PublicKey.GetKey().empty())
    throw Error(NoPublicKeyCode);

  SecurityManagement::Ticket ticket;
  manager.AcquireTicket(serviceId, keys.PublicKey.GetKey(), ticket).ThrowIfFailed();
  // A ticket for another service would be kept as the one for this service. One that names no
  // service, as a manager may send it, is taken for the one asked.
  if (ticket.TargetService != 0 && ticket.TargetService != serviceId)
    throw Error(Code::AnswerOfAnotherKey,
                Common::Format(Msg::IpcAnswerOfAnotherKey, u"SecurityManager.AcquireTicket",
                               u"'" + Common::ToDecimalText(serviceId) + u"'",
                               u"'" + Common::ToDecimalText(ticket.TargetService) + u"'"));
  Network::CertificateObject certificate = CreateCertificateObject(ticket.Body, keys.PrivateKey);

  Network::Bytes issuerCertificate;
  manager.GetCertificate(serviceId, issuerCertificate).ThrowIfFailed();
  certificate.AddToChain(issuerCertificate);
  return certificate;
}

}  // namespace

Error AcquireAccessToService(std::uint32_t serviceId, const std::shared_ptr<AccessPoint>& issuer,
                             ConnectionParameters& parameters) {
  try {
    const SecurityManagement::SecurityManager_Proxy manager(issuer);
    auto ticket = std::make_shared<Network::CertificateObject>(AcquireTicket(serviceId, manager));
    parameters.Certificates.insert_or_assign(serviceId, std::move(ticket));
    return {};
  } catch (const Error& error) {
    return error;
  }
}

Error AcquireAccessToTargetService(const std::shared_ptr<AccessPoint>& issuer,
                                   ConnectionParameters& parameters) {
  return AcquireAccessToService(ServiceId::ManagedMachine, issuer, parameters);
}

}  // namespace Binding
