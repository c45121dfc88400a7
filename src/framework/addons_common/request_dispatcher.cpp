#include "framework/addons_common/request_dispatcher.h"

#include <algorithm>
#include <span>

#include "base/common/format.h"
#include "base/common/library_on_demand.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"
#include "base/workers/interruption.h"
#include "domains/security/acquire_service_access.h"
#include "domains/security/handshake_certificate.h"
#include "framework/addons_common/machine_lookup.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "interfaces/machine.h"
#include "messages/addons_common.h"
#include "remoting/connect/connect.h"
#include "remoting/connection/endpoint.h"
#include "remoting/connection/hash_cache.h"
#include "requests/wire/errors.h"
#include "requests/wire/tls_stream.h"

namespace CommandLine {
namespace {

using Common::Error;
using MachineManagement::Machine;
using Machines = std::vector<Machine>;

bool Contains(const Machines& machines, const Machine& machine) {
  return std::ranges::any_of(machines,
                             [&](const Machine& in) { return IsSameMachine(in, machine); });
}

/// The machines that the names stand for, in the server's order, each once. Each name must stand
/// for one machine, and each machine have an id by which the service that answers for it can be
/// proven to be that machine.
Machines SelectMachines(RemoteAccess& server, const std::vector<Common::TypedValue>& names) {
  if (names.empty())
    throw MakeMachineNotFoundError(Common::ShownValue(u""));
  const std::list<Machine> registered = GetRegisteredMachines(server);
  std::vector<const Machine*> named;
  for (const Common::TypedValue& name : names) {
    named.push_back(&FindTheMachine(registered, name, MachineManagement::MachineRole::ROLE_MMS));
  }

  Machines selected;
  for (const Machine& machine : registered) {
    if (std::ranges::count(named, &machine) == 0 || Contains(selected, machine))
      continue;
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
    // The address and the machine are the management server's texts.
    throw Error(Code::OtherMachine,
                Common::Format(Msg::MachineNotProven, address, DescribeMachine(machine)))
        .SetSent()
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

  /// A target on the first address of the machine where the service gives the machine's id, with a
  /// ticket from the server. A certificate that is not the one pinned for the address, at a
  /// fallback address one that differs from what is known for the machine elsewhere, a pin that
  /// cannot be read, or a library that cannot be loaded, ends the search with its own error.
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
        // A library that cannot be loaded fails every address alike, and is no fault of this one.
        if (failure.Find(Ipc::Code::CertificateChanged) ||
            failure.Find(Ipc::Code::HashCacheFailed) || failure.Find(Common::LibraryNotLoadedCode))
          throw Common::MarkSent(failure);
        // Each link may quote the address, which is the management server's text: so does the
        // trace, which shows it as the refusal does.
        lastFailure = Common::MarkSent(failure);
        Tried += (Tried.empty() ? u"" : u"; ") +
                 Common::Format(Msg::AddressNotTaken, address, Explain(failure));
        Common::TraceError(Common::TraceLevel::Warning, lastFailure);
      }
    }
    throw Error(Code::MachineUnreachable,
                Common::Format(Msg::MachineUnreachable) +
                    Common::Format(Msg::MachineAddressesTried, DescribeMachine(Target), Tried))
        .SetSent()
        .SetNested(lastFailure);
  }

private:
  std::unique_ptr<RemoteAccess> ConnectAt(const std::u16string& address) {
    Parameters.Host = Common::Utf16ToUtf8(address);
    const auto shown = std::make_shared<SecurityManagement::HandshakeCertificate>();
    Error failure;
    std::shared_ptr<Binding::AccessPoint> connection =
        Binding::ConnectSecurely(Parameters, shown, &failure);
    failure.ThrowIfFailed();
    std::unique_ptr<RemoteAccess> target = Context.CreateRemoteAccess(std::move(connection));
    ProveMachine(address, *target);
    if (address != Target.MachineAddress)
      RequireKnownCertificate(address, shown->Get());
    shown->Remember();
    return target;
  }

  /// Any service that holds the server's tickets would take this one, and the server may have the
  /// address of another machine, so at every address the machine must first say that it is the
  /// one meant. Until then its certificate is remembered nowhere.
  void ProveMachine(const std::u16string& address, RemoteAccess& target) {
    const Common::Guid id = GetMachineId(Target, address, target);
    if (id == Target.ID)
      return;
    OtherMachines.push_back(address);
    throw Error(Code::OtherMachine,
                Common::Format(Msg::MachineAtOtherAddress, address, Common::GuidToText(id),
                               DescribeMachine(Target), Common::GuidToText(Target.ID)))
        .SetSent();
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
  /// A certificate is remembered for an address only once the machine is proven there.
  Binding::ConnectionParameters Parameters{.PinOnlyOnceProven = true};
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
  // The machines are told by the management server's texts.
  return std::move(Error(Code::FailedOnMachine, text).SetSent());
}

}  // namespace

void DispatchRequest(const CommandRef& command, ExecutionContext& context,
                     JobExecutionHandler& handler) {
  RemoteAccess& target = context.GetRemoteAccess();
  const MachineNames names = command.GetTargetMachines();
  if (!names || !target.IsCentralizedTarget()) {
    command.Run(target, handler);
    return;
  }
  // Each machine is reached over TLS, and the first only after the server has been asked for it.
  Ipc::OpenTls();
  const Machines machines = SelectMachines(target, *names);
  for (std::size_t index = 0; index < machines.size(); ++index) {
    // The work on the machines before is done, and this machine's is yet to be.
    Workers::Interruption::SetWorkDone(false);
    try {
      command.Run(*MachineSearch(machines[index], context).Connect(), handler);
    } catch (const Error& failure) {
      throw MakeFailedOnMachineError(machines, index).SetNested(failure);
    }
  }
}

}  // namespace CommandLine
