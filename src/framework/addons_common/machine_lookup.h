#pragma once

#include <list>
#include <span>
#include <string_view>

#include "framework/host_api/remote_access.h"
#include "framework/host_api/view_factory.h"
#include "types/machine.h"

// The machines that are registered on a management server, and the one lookup by which a command
// finds among them the machine that a user names. Failures are thrown.

namespace CommandLine {

/// In the server's order.
std::list<MachineManagement::Machine> GetRegisteredMachines(RemoteAccess& server);

/// Whether `name` stands for the machine: its address, name or original name in any letter case,
/// or one of its other addresses as the server writes it. An empty name stands for none.
bool IsCalled(const MachineManagement::Machine& machine, std::u16string_view name);

/// Records that the server lists under one id are one machine. A record without an id is a machine
/// of its own.
bool IsSameMachine(const MachineManagement::Machine& one, const MachineManagement::Machine& other);

/// The one machine in `role` that `name` stands for, among those registered: a reference into
/// `registered`, the first record where the server lists the machine twice. None is
/// Code::MachineNotFound; several are Code::MachineNameAmbiguous, which lists them. Both quote the
/// name as the line shows it.
const MachineManagement::Machine& FindTheMachine(
    const std::list<MachineManagement::Machine>& registered, const Common::TypedValue& name,
    MachineManagement::MachineRole role);

/// The role as a number, as the server may give one that the client does not know: a name that the
/// client does not know is shown as it came, and not as the number it is kept under.
std::u16string RoleNumberText(MachineManagement::MachineRole role);

/// How messages name the machine: "'web01' (10.0.0.5)", its name and its address.
std::u16string DescribeMachine(const MachineManagement::Machine& machine);

/// "'web01' (10.0.0.5), 'db' (10.0.0.6)".
std::u16string DescribeMachines(std::span<const MachineManagement::Machine> machines);

/// The id of the machine in this role that is called `name`, found as FindTheMachine finds it. It
/// narrates its search on `out`: a line for each machine that it looked at, up to the one found,
/// and "OK"; or, when there is none, a line for each and "Not found.". It quotes the name as the
/// line shows it, and each machine's address and names, which the service sent, as `line` shows
/// them.
Common::Guid FindMachine(RemoteAccess& server, const Common::TypedValue& name,
                         MachineManagement::MachineRole role, TextView& out,
                         const Common::ShownLine& line);

/// That no machine is called `name`, quoted as the line shows it.
Common::Error MakeMachineNotFoundError(const Common::ShownValue& name,
                                       Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
