#include "base/common/format.h"
#include "commands/vms/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/value_text.h"
#include "messages/vm_replication.h"
#include "migration/instance_parameters.h"
#include "migration/vm_utilities.h"

namespace CommandLine {
namespace {

constexpr Common::Guid FailoverVMCommandId =
    Common::MakeGuid("724667CB-409C-4F4E-85E2-094F4679B837");

struct FailoverVMOptions {
  explicit FailoverVMOptions(OptionSource& source) {
    Consume(source, Vm, Network, ShutdownSourceMachine, ApplicationConsistent);
    Vm.Validate();
  }

  VMOption Vm;
  TextOption Network{"vmnetwork"};
  // These two are checked as yes or no, and no field of the request carries them.
  BoolOption ShutdownSourceMachine{"shutdown_source_machine"};
  BoolOption ApplicationConsistent{"application_consistent"};
};

/// The network of that name on the server that runs the replica; a refusal quotes it as the line
/// shows it.
Instance GetVMNetworkInstance(InstanceBrowser& browser, const Instance& replica,
                              const TextOption& network) {
  const std::optional<std::u16string_view> server = VirtualMachineView(replica).Server();
  if (!server)
    throw Common::Error(Code::InvalidArgument,
                        Format(Msg::NotAReplica, Utils::GuidToText(replica.ID)));
  return ResolveVMNetwork(browser, network.Typed(), Utils::ToGuid(*server));
}

class FailoverVMCommand final : public CommandWith<FailoverVMOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Send(target, FailoverVMCommandId, CreateArgument(target), handler);
  }

private:
  Replication::FailoverRequest CreateArgument(RemoteAccess& target) const {
    Replication::FailoverRequest request;
    Replication::HostedMachine source;
    Replication::FailoverConfiguration behavior;
    // Failing over to the original, or to any machine other than a replica, is refused here.
    const auto browser = CreateInstanceBrowser(target);
    const Instance replica = ResolveReplica(*browser, ResolveVmOption(target, Options.Vm));
    source.SetMachineID(replica.ID);
    if (Options.Network.IsGiven())
      behavior.SetNetworkName(GetVMNetworkInstance(*browser, replica, Options.Network).FullPath);
    request.SetSource(source);
    request.SetBehavior(behavior);
    return request;
  }
};

}  // namespace

constexpr ExecutorEntry FailoverVMExecutor = ExecutorOf<FailoverVMCommand, [] {
  return ExecutorInfo{.Name = "FailoverVMExecutor",
                      .Words = {"failover", "vm"},
                      .Description = Msg::FailoverVmDescription,
                      .Parameters = Msg::FailoverVmParameters};
}>();

}  // namespace CommandLine
