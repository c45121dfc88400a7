#include "enterprise/managers/security/acquire_service_access.h"

#include "core/network/ssl/certificate_object.h"
#include "core/network/ssl/rsa_key_pair.h"
#include "interfaces/security_manager.h"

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
