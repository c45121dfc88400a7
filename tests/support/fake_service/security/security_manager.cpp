#include "tests/support/fake_service/security/security_manager.h"

#include "interfaces/security_manager.h"

namespace Fake {

void ServeTickets(FakeService& service) {
  using namespace SecurityManagement;
  using Ipc::Bytes;

  service.Handle(SecurityManager::AcquireTicket,
                 [&service](std::uint32_t serviceId, const Bytes& publicKey, Ticket& ticket) {
                   ticket.TargetService = serviceId;
                   ticket.Body = service.GetAuthority().IssueTicket(publicKey);
                 });
  service.Handle(SecurityManager::GetCertificate, [&service](std::uint32_t, Bytes& certificate) {
    certificate = service.GetAuthority().GetCertificate();
  });
  service.Handle(SecurityManager::GetServerCertificate, [&service](Bytes& certificate) {
    certificate = service.GetAuthority().GetCertificate();
  });
}

}  // namespace Fake
