#pragma once

#include <list>
#include <string>

#include "base/common/guid.h"
#include "tests/support/fake_service/activities/activities.h"
#include "types/machine.h"

// The machines that "--service=hms --address=..." reaches.

namespace Testing {

/// A machine that admits only the holders of the server's tickets, and tells its id.
struct ManagedMachine {
  explicit ManagedMachine(Fake::FakeService& server);

  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::Activities Work{Service, Model};
  const std::u16string Address;
  const Common::Guid Id = Common::CreateGuid();
};

/// Makes `server` a management server that lists these machines and issues tickets.
void RegisterMachines(Fake::FakeService& server, std::list<MachineManagement::Machine> machines);

}  // namespace Testing
