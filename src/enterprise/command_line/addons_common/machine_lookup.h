#pragma once

#include <list>
#include <string_view>

#include "enterprise/command_line/host_api/remote_access.h"
#include "enterprise/command_line/host_api/view_factory.h"
#include "types/machine.h"

// The machines that are registered on a management server. Failures are thrown.

namespace CommandLine {

/// In the server's order.
std::list<MachineManagement::Machine> GetRegisteredMachines(RemoteAccess& server);

/// Whether `name` is the machine's address, name or original name, in any letter case.
bool IsCalled(const MachineManagement::Machine& machine, std::u16string_view name);

/// How messages name the machine: "'web01' (10.0.0.5)", its name and its address.
std::u16string DescribeMachine(const MachineManagement::Machine& machine);

/// The id of the first machine in this role that is called `name`. It narrates its search on `out`.
Common::Guid FindMachine(RemoteAccess& server, std::u16string_view name,
                         MachineManagement::MachineRole role, TextView& out);

Common::Error MakeMachineNotFoundError(std::u16string_view name,
                                       Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
