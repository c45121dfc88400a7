/*
 * Builds a replication request from the command's options and sends it. ReplicateVMOptions reads
 * and validates the options, and CreateArgument then resolves the machine, the hosts and the
 * resource pool into one request. The lookups share a single instance browser. The request has
 * four parts: the source, the target host, the settings of the replica, and the behavior, which
 * holds the block tracking mode.
 */
#include "base/common/format.h"
#include "commands/vms/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/location_option.h"
#include "framework/utils/error_codes.h"
#include "messages/parameters.h"
#include "messages/vm_replication.h"
#include "migration/vm_utilities.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ReplicateVMCommandId =
    Common::MakeGuid("D0A1935E-05A7-4A14-B2EE-AA4C56DB3358");

/// How the replication uses changed block tracking, from "--cbt_mode" as typed, letter case
/// included: 0 if the machine has it enabled already, 1 on, 2 off.
std::uint32_t GetCbtMode(const TextOption& option) {
  const std::u16string& mode = option.Value().Typed();
  constexpr std::pair<std::u16string_view, std::uint32_t> Modes[] = {
      {u"on_if_enabled", 0}, {u"on", 1}, {u"off", 2}};
  for (const auto& [keyword, usage] : Modes) {
    if (mode == keyword)
      return usage;
  }
  throw Common::Error(Code::RequiresParameter,
                      Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

struct ReplicateVMOptions {
  explicit ReplicateVMOptions(OptionSource& source) : VirtualCenter("vcenter", source) {
    Consume(source, Vm, ResourcePool, ProvisioningMode, Storage, ReplicaName, Server, CbtMode,
            VirtualCenter);
    Vm.Validate();
    // The server is optional, so it is validated only if some part of it was specified, while the
    // machine above must pass in any case.
    if (Server.IsSpecified())
      Server.Validate();
  }

  VMOption Vm;
  TextOption ResourcePool{"vmresource_pool"};
  TextOption ProvisioningMode{"vmprovisioning_mode"};
  TextOption Storage{"vmstorage"};
  TextOption ReplicaName{"vmreplica_name"};
  VMServerOptionWithCredentials Server;
  TextOption CbtMode{"cbt_mode"};
  /// Only read with a server: the vCenter through which that server is reached.
  CommonLocationOption VirtualCenter;
};

class ReplicateVMCommand final : public CommandWith<ReplicateVMOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // The argument is complete before Send is entered, so an error in any lookup or option value
    // surfaces first.
    Send(target, ReplicateVMCommandId, CreateArgument(target), handler);
  }

private:
  /// Resolves all that the options name; a failure is thrown before anything is sent.
  Replication::ReplicateRequest CreateArgument(RemoteAccess& target) const {
    Replication::ReplicateRequest request;
    const Common::Guid machine = ResolveVmOption(target, Options.Vm);
    const auto browser = CreateInstanceBrowser(target);
    request.SetSource(GetSourceHostParameters(*browser, machine));
    // Without a server the host is sent empty, and the service chooses or refuses.
    request.SetTargetHost(
        GetDestinationHostParameters(*browser, Options.Server, Options.VirtualCenter));

    Replication::NewDestinationSettings settings;
    settings.SetDataStoreName(Options.Storage.ValueOr({}).Typed());
    settings.SetNameTemplate(Options.ReplicaName.ValueOr({}).Typed());
    // The pool is looked up only if it was named; otherwise its id stays unset.
    if (Options.ResourcePool.Optional())
      settings.SetResourcePoolID(
          GetResourcePoolVirtualInfrastructuralID(target, *browser, Options.ResourcePool.Typed()));
    settings.SetProvisioningMode(GetReplicationProvisioningMode(Options.ProvisioningMode));
    request.SetTargetSettings(settings);

    Replication::Options options;
    // A wrong mode is found only here, after the lookups above, because the constructor does not
    // check it. Without the option the usage is not set.
    if (Options.CbtMode.IsGiven())
      options.SetCbtUsage(GetCbtMode(Options.CbtMode));
    // The parts are filled from the inside out, each one finished before it is handed on. A new
    // setting belongs before the call that passes its object along.
    Replication::ReplicateConfiguration behavior;
    behavior.SetOptions(options);
    request.SetBehavior(behavior);
    return request;
  }
};

}  // namespace

constexpr ExecutorEntry ReplicateVMExecutor = ExecutorOf<ReplicateVMCommand, [] {
  return ExecutorInfo{.Name = "ReplicateVMExecutor",
                      .Words = {"replicate", "vm"},
                      .Description = Msg::ReplicateVmDescription,
                      .Parameters = Msg::ReplicateVmParameters,
                      .Unlisted = "vcenter"};
}>();

}  // namespace CommandLine
