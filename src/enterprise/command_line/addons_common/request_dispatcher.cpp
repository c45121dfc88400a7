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
#include "enterprise/managers/security/handshake_certificate.h"
#include "interfaces/machine.h"
#include "messages/addons_common.h"
#include "platform/ipc/connection/endpoint.h"
#include "platform/ipc/connection/hash_cache.h"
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

/// The id of the machine whose service answers at `address`.
Common::Guid GetMachineId(const Machine& machine, const std::u16string& address,
                          RemoteAccess& target) {
  Common::Guid id;
  if (const Error failure =
          ExecuteRequest(MachineManagement::MachineManager::MakeGetMachineIDRequest(id), target)) {
    throw Error(Code::OtherMachine,
                Common::Format(Msg::MachineNotProven, address, DescribeMachine(machine)))
        .SetNested(failure);
  }
  return id;
}

/// Why an address was not taken, in a few words: the failure's own text where it is about the
/// machine, else the deepest one, which says what went wrong rather than where.
std::u16string Explain(const Error& failure) {
  if (const Error other = failure.Find(Code::OtherMachine))
    return std::u16string(other.GetText());
  std::u16string reason;
  for (Error link = failure; link; link = link.GetNested()) {
    if (!link.GetText().empty())
      reason = link.GetText();
  }
  return reason;
}

/// The machine's search, one address after another.
class MachineSearch {
public:
  MachineSearch(const Machine& machine, ExecutionContext& context)
    : Target(machine), Context(context), Candidates(GetCandidateAddresses(machine)) {}

  /// A target on the first address of the machine that answers as that machine, with a ticket from
  /// the server. A certificate that is not the one pinned for the address, or at a fallback address
  /// one that differs from what is known for the machine elsewhere, ends the search.
  std::unique_ptr<RemoteAccess> Connect() {
    // --renew_hash_cache is for the host that --host names, and renews no pin of the machines.
    AcquireAccessToService(Binding::ServiceId::ManagedMachine,
                           Context.GetRemoteAccess().GetAccessPoint(), Parameters)
        .ThrowIfFailed();

    Error lastFailure;
    for (const std::u16string& address : Candidates) {
      try {
        return ConnectAt(address);
      } catch (const Error& failure) {
        if (failure.Find(Ipc::Code::CertificateChanged))
          throw;
        lastFailure = failure;
        Tried += (Tried.empty() ? u"" : u"; ") +
                 Common::Format(Msg::AddressNotTaken, address, Explain(failure));
        Common::TraceError(Common::TraceLevel::Warning, failure);
      }
    }
    throw Error(Code::MachineUnreachable,
                Common::Format(Msg::MachineUnreachable) +
                    Common::Format(Msg::MachineAddressesTried, DescribeMachine(Target), Tried))
        .SetNested(lastFailure);
  }

private:
  std::unique_ptr<RemoteAccess> ConnectAt(const std::u16string& address) {
    const bool registered = address == Target.MachineAddress;
    if (!registered && Target.ID.IsNull())
      throw Error(Code::OtherMachine,
                  Common::Format(Msg::MachineWithoutId, DescribeMachine(Target)));
    Parameters.Host = Common::Utf16ToUtf8(address);
    const auto shown = std::make_shared<SecurityManagement::HandshakeCertificate>();
    Error failure;
    std::shared_ptr<Binding::AccessPoint> connection =
        Binding::ConnectSecurely(Parameters, shown, &failure);
    failure.ThrowIfFailed();
    std::unique_ptr<RemoteAccess> target = Context.CreateRemoteAccess(std::move(connection));
    if (!registered) {
      ProveMachine(address, *target);
      RequireKnownCertificate(address, shown->Get());
    }
    return target;
  }

  /// Any service that holds the server's tickets would take this one, so at an address that the
  /// server does not give for the machine, the machine must first say that it is the one meant.
  void ProveMachine(const std::u16string& address, RemoteAccess& target) {
    const Common::Guid id = GetMachineId(Target, address, target);
    if (id == Target.ID)
      return;
    OtherMachines.push_back(address);
    throw Error(Code::OtherMachine,
                Common::Format(Msg::MachineAtOtherAddress, address, Common::GuidToText(id),
                               DescribeMachine(Target), Common::GuidToText(Target.ID)));
  }

  /// The service at `address` has given the machine's id. Where another of the machine's
  /// addresses remembers a certificate for it, this one must be that certificate: else a service
  /// that knows the id could stand in for the machine wherever its own address is down. An address
  /// that has shown itself another machine's keeps that machine's certificate.
  void RequireKnownCertificate(const std::u16string& address, const Network::Bytes& shown) const {
    for (const std::u16string& other : Candidates) {
      if (other == address || std::ranges::count(OtherMachines, other) > 0)
        continue;
      std::optional<Ipc::Endpoint> endpoint;
      try {
        endpoint = Ipc::Endpoint::Parse(Common::Utf16ToUtf8(other));
      } catch (const Error&) {
        continue;  // No host could have been reached there, and so none remembered.
      }
      if (Ipc::IsOtherCertificateRemembered(*endpoint, shown)) {
        throw Error(Ipc::Code::CertificateChanged,
                    Common::Format(Msg::MachineCertificateChanged, address, DescribeMachine(Target),
                                   other));
      }
    }
  }

  const Machine& Target;
  ExecutionContext& Context;
  const std::vector<std::u16string> Candidates;
  Binding::ConnectionParameters Parameters;
  /// The addresses where another machine answered.
  std::vector<std::u16string> OtherMachines;
  /// Each address tried, with why it was not taken.
  std::u16string Tried;
};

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
      command.Run(*MachineSearch(machines[index], context).Connect(), handler);
    } catch (const Error& failure) {
      throw MakeFailedOnMachineError(machines, index).SetNested(failure);
    }
  }
}

}  // namespace CommandLine
