#include "tests/cli/support/managed_machine.h"

#include "core/common/text_conversion.h"
#include "interfaces/machine.h"
#include "tests/support/fake_service/security/security_manager.h"

namespace Testing {

using namespace MachineManagement;

ManagedMachine::ManagedMachine(Fake::FakeService& server)
  : Address(Common::Widen("127.0.0.1:" + std::to_string(Service.ListenOnTls()))) {
  Service.RequireLogon(u"nobody", u"knows");
  Service.TrustTicketsOf(server.GetAuthority());
  Service.Handle(MachineManager::GetMachineID, [this](Common::Guid& id) { id = Id; });
}

void RegisterMachines(Fake::FakeService& server, std::list<Machine> machines) {
  Fake::ServeTickets(server);
  server.Succeed(CentralizedMachineManager::GetMachineIDList);
  server.Handle(CentralizedMachineManager::GetMachineList,
                [machines = std::move(machines)](const auto&, auto& found) { found = machines; });
}

}  // namespace Testing
