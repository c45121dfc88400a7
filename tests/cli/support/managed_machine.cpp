/*
 * Sets up fake machines behind a fake management server. RegisterMachines makes the server list
 * machines and issue tickets, and a ManagedMachine accepts the tickets of that server's authority.
 */
#include "tests/cli/support/managed_machine.h"

#include <algorithm>

#include "base/common/text_conversion.h"
#include "interfaces/machine.h"
#include "tests/support/fake_service/security/security_manager.h"

namespace Testing {

using namespace MachineManagement;

// Address needs the port that Service listens on, so Service must stay declared before it.
ManagedMachine::ManagedMachine(Fake::FakeService& server)
  : Address(Common::Widen("127.0.0.1:" + std::to_string(Service.ListenOnTls()))) {
  Service.RequireLogon(u"nobody", u"knows");
  Service.TrustTicketsOf(server.GetAuthority());
  // The handler keeps a pointer to this object, which must therefore not move while its service
  // runs.
  Service.Handle(MachineManager::GetMachineID, [this](Common::Guid& id) { id = Id; });
}

void RegisterMachines(Fake::FakeService& server, std::list<Machine> machines) {
  Fake::ServeTickets(server);
  std::list<Common::Guid> registered;
  for (const Machine& machine : machines) {
    // Records with the ids A, B, A register A and B once, though a query for A returns both of its
    // records.
    if (std::ranges::count(registered, machine.ID) == 0)
      registered.push_back(machine.ID);
  }
  server.Handle(CentralizedMachineManager::GetMachineIDList,
                [registered](const auto&, std::list<Common::Guid>& ids) { ids = registered; });
  // Every record of each id asked, as a server answers that keeps two of one machine.
  server.Handle(CentralizedMachineManager::GetMachineList,
                [machines = std::move(machines)](const std::list<Common::Guid>& ids,
                                                 std::list<Machine>& found) {
                  // An id that no record has adds nothing.
                  found.clear();
                  for (const Machine& machine : machines) {
                    if (std::ranges::count(ids, machine.ID) > 0)
                      found.push_back(machine);
                  }
                });
}

}  // namespace Testing
