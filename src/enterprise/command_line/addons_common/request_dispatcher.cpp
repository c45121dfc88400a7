#include "enterprise/command_line/addons_common/request_dispatcher.h"

#include <algorithm>

#include "core/common/text_conversion.h"
#include "enterprise/command_line/addons_common/machine_lookup.h"
#include "enterprise/command_line/host_api/environment_options.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/common/ipc/client/connect.h"
#include "enterprise/managers/security/acquire_service_access.h"
#include "messages/addons_common.h"

namespace CommandLine {
namespace {

using MachineManagement::Machine;

bool IsTarget(const Machine& machine, const std::u16string& name) {
  if (machine.Info.Role != MachineManagement::MachineRole::ROLE_MMS || name.empty())
    return false;
  return IsCalled(machine, name) || std::ranges::count(machine.Info.ResidentialAddresses, name) > 0;
}

std::list<Machine> SelectMachines(RemoteAccess& server, const std::vector<std::u16string>& names) {
  if (names.empty())
    throw MakeMachineNotFoundError({});
  std::list<Machine> machines = GetRegisteredMachines(server);
  for (const std::u16string& name : names) {
    if (std::ranges::none_of(machines, [&](auto& machine) { return IsTarget(machine, name); }))
      throw MakeMachineNotFoundError(name);
  }
  machines.remove_if([&](const Machine& machine) {
    return std::ranges::none_of(names, [&](auto& name) { return IsTarget(machine, name); });
  });
  return machines;
}

std::vector<std::u16string> GetCandidateAddresses(const Machine& machine) {
  std::vector addresses{machine.MachineAddress, machine.Info.OriginalName, machine.Info.Name};
  std::ranges::copy(machine.Info.ResidentialAddresses, std::back_inserter(addresses));
  std::erase(addresses, u"");
  return addresses;
}

/// Connects to the first address of the machine that answers, with a ticket from the server.
std::unique_ptr<Binding::AccessPoint> Connect(const Machine& machine, ExecutionContext& context) {
  const auto& environment = context.GetOptions().GetEnvironmentOptions();
  Binding::ConnectionParameters parameters{.RenewHashCache =
                                               environment.GetConnectionSettings().RenewHashCache};
  AcquireAccessToService(Binding::ServiceId::ManagedMachine,
                         context.GetRemoteAccess().GetAccessPoint(), parameters)
      .ThrowIfFailed();

  Common::Error lastFailure;
  for (const std::u16string& address : GetCandidateAddresses(machine)) {
    parameters.Host = Common::Utf16ToUtf8(address);
    auto connection = Binding::ConnectSecurely(parameters, {}, &lastFailure);
    if (!lastFailure)
      return connection;
  }
  throw Common::Error(Code::MachineUnreachable, Msg::MachineUnreachable).SetNested(lastFailure);
}

}  // namespace

void DispatchRequest(const RequestExecutor& command, ExecutionContext& context,
                     JobExecutionHandler& handler) {
  RemoteAccess& target = context.GetRemoteAccess();
  const MachineNames names = command.GetTargetMachines();
  if (!names || !target.IsCentralizedTarget()) {
    command.Run(target, handler);
    return;
  }
  for (const Machine& machine : SelectMachines(target, *names))
    command.Run(*context.CreateRemoteAccess(Connect(machine, context)), handler);
}

}  // namespace CommandLine
