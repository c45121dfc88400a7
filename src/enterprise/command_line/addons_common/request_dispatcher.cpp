#include "enterprise/command_line/addons_common/request_dispatcher.h"

#include <algorithm>
#include <span>

#include "core/common/format.h"
#include "core/common/text_conversion.h"
#include "core/common/trace.h"
#include "enterprise/command_line/addons_common/machine_lookup.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/command_line/utils/execute_request.h"
#include "enterprise/common/ipc/client/connect.h"
#include "enterprise/managers/security/acquire_service_access.h"
#include "interfaces/machine.h"
#include "messages/addons_common.h"
#include "platform/ipc/wire/errors.h"

namespace CommandLine {
namespace {

using Common::Error;
using MachineManagement::Machine;
using Machines = std::vector<Machine>;

bool IsTarget(const Machine& machine, const std::u16string& name) {
  if (machine.Info.Role != MachineManagement::MachineRole::ROLE_MMS || name.empty())
    return false;
  return IsCalled(machine, name) || std::ranges::count(machine.Info.ResidentialAddresses, name) > 0;
}

/// Records that the server lists under one id are one machine. A record without an id is a machine
/// of its own.
bool IsSameMachine(const Machine& one, const Machine& other) {
  return !one.ID.IsNull() && one.ID == other.ID;
}

bool Contains(const Machines& machines, const Machine& machine) {
  return std::ranges::any_of(machines,
                             [&](const Machine& in) { return IsSameMachine(in, machine); });
}

std::u16string DescribeMachines(auto&& machines) {
  std::u16string text;
  for (const Machine& machine : machines)
    text += (text.empty() ? u"" : u", ") + DescribeMachine(machine);
  return text;
}

/// The machines that the names stand for, in the server's order, each once. Each name must stand
/// for one machine.
Machines SelectMachines(RemoteAccess& server, const std::vector<std::u16string>& names) {
  if (names.empty())
    throw MakeMachineNotFoundError({});
  const std::list<Machine> registered = GetRegisteredMachines(server);
  for (const std::u16string& name : names) {
    Machines found;
    for (const Machine& machine : registered) {
      if (IsTarget(machine, name) && !Contains(found, machine))
        found.push_back(machine);
    }
    if (found.empty())
      throw MakeMachineNotFoundError(name);
    if (found.size() > 1)
      throw Error(Code::MachineNameAmbiguous,
                  Common::Format(Msg::MachineNameAmbiguous, name, DescribeMachines(found)));
  }

  Machines selected;
  for (const Machine& machine : registered) {
    const bool named =
        std::ranges::any_of(names, [&](auto& name) { return IsTarget(machine, name); });
    if (named && !Contains(selected, machine))
      selected.push_back(machine);
  }
  return selected;
}

std::vector<std::u16string> GetCandidateAddresses(const Machine& machine) {
  std::vector addresses{machine.MachineAddress, machine.Info.OriginalName, machine.Info.Name};
  std::ranges::copy(machine.Info.ResidentialAddresses, std::back_inserter(addresses));
  std::erase(addresses, u"");
  std::vector<std::u16string> distinct;
  for (std::u16string& address : addresses) {
    if (std::ranges::count(distinct, address) == 0)
      distinct.push_back(std::move(address));
  }
  return distinct;
}

/// Any service that holds the server's tickets would take this one, so at an address that the
/// server does not give for the machine, the machine must first say that it is the one meant.
void ProveMachine(const Machine& machine, const std::u16string& address, RemoteAccess& target) {
  Common::Guid id;
  if (const Error failure =
          ExecuteRequest(MachineManagement::MachineManager::MakeGetMachineIDRequest(id), target)) {
    throw Error(Code::OtherMachine,
                Common::Format(Msg::MachineNotProven, address, DescribeMachine(machine)))
        .SetNested(failure);
  }
  if (id != machine.ID) {
    throw Error(Code::OtherMachine,
                Common::Format(Msg::MachineAtOtherAddress, address, Common::GuidToText(id),
                               DescribeMachine(machine), Common::GuidToText(machine.ID)));
  }
}

/// A target on the first address of the machine that answers as that machine, with a ticket from
/// the server. A certificate that is not the one pinned for an address ends the search.
std::unique_ptr<RemoteAccess> Connect(const Machine& machine, ExecutionContext& context) {
  // --renew_hash_cache is for the host that --host names, and renews no pin of the machines.
  Binding::ConnectionParameters parameters;
  AcquireAccessToService(Binding::ServiceId::ManagedMachine,
                         context.GetRemoteAccess().GetAccessPoint(), parameters)
      .ThrowIfFailed();

  Error lastFailure;
  for (const std::u16string& address : GetCandidateAddresses(machine)) {
    const bool registered = address == machine.MachineAddress;
    try {
      if (!registered && machine.ID.IsNull())
        throw Error(Code::OtherMachine,
                    Common::Format(Msg::MachineWithoutId, DescribeMachine(machine)));
      parameters.Host = Common::Utf16ToUtf8(address);
      std::shared_ptr<Binding::AccessPoint> connection =
          Binding::ConnectSecurely(parameters, {}, &lastFailure);
      lastFailure.ThrowIfFailed();
      std::unique_ptr<RemoteAccess> target = context.CreateRemoteAccess(std::move(connection));
      if (!registered)
        ProveMachine(machine, address, *target);
      return target;
    } catch (const Error& failure) {
      if (failure.Find(Ipc::Code::CertificateChanged))
        throw;
      lastFailure = failure;
      Common::TraceError(Common::TraceLevel::Warning, failure);
    }
  }
  throw Error(Code::MachineUnreachable, Msg::MachineUnreachable).SetNested(lastFailure);
}

/// Names the machine on which the command failed, those on which it ran, and those it never
/// reached.
Error MakeFailedOnMachineError(const Machines& machines, std::size_t failed) {
  std::u16string text =
      Common::Format(Msg::CommandFailedOnMachine, DescribeMachine(machines[failed]));
  if (failed > 0) {
    text += Common::Format(Msg::CommandRanOnMachines,
                           DescribeMachines(std::span(machines).first(failed)));
  }
  if (failed + 1 < machines.size()) {
    text += Common::Format(Msg::CommandSkippedMachines,
                           DescribeMachines(std::span(machines).subspan(failed + 1)));
  }
  return {Code::FailedOnMachine, text};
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
  const Machines machines = SelectMachines(target, *names);
  for (std::size_t index = 0; index < machines.size(); ++index) {
    try {
      command.Run(*Connect(machines[index], context), handler);
    } catch (const Error& failure) {
      throw MakeFailedOnMachineError(machines, index).SetNested(failure);
    }
  }
}

}  // namespace CommandLine
