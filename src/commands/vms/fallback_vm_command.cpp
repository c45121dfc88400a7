#include "commands/vms/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "messages/vm_replication.h"
#include "migration/replication_target.h"

namespace CommandLine {
namespace {

constexpr Common::Guid FallbackVMCommandId =
    Common::MakeGuid("B30E4F88-8FBF-4EA7-82AF-B16FA391A307");

struct FallbackVMOptions {
  explicit FallbackVMOptions(OptionSource& source) : VirtualCenter("vcenter", source) {
    Consume(source, Vm, ApplyChanges, StartAfterRecovery, Storage, ProvisioningMode, TargetName,
            ResourcePool, Server, VirtualCenter, ApplicationConsistent);
    Vm.Validate();
    if (Server.IsSpecified())
      Server.Validate();
    // Checked even where no place is chosen, so that no misspelt mode is taken.
    GetReplicationProvisioningMode(ProvisioningMode);
  }

  /// A place of the user's choice, rather than where the original machine was. The provisioning
  /// mode, a vCenter or credentials alone choose no place, and are then not sent.
  bool IsCustomLocation() const {
    return Storage.IsGiven() || Server.IsSpecified() || TargetName.IsGiven() ||
           ResourcePool.IsGiven();
  }

  VMOption Vm;
  SwitchOption ApplyChanges{"apply_changes"};
  SwitchOption StartAfterRecovery{"start_after_recovery"};
  TextOption Storage{"vmstorage"};
  VMServerOptionWithCredentials Server;
  TextOption ProvisioningMode{"vmprovisioning_mode"};
  TextOption TargetName{"target_name"};
  TextOption ResourcePool{"vmresource_pool"};
  CommonLocationOption VirtualCenter;
  // Checked as yes or no; no field of the request carries it.
  BoolOption ApplicationConsistent{"application_consistent"};
};

class FallbackVMCommand final : public CommandWith<FallbackVMOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Send(target, FallbackVMCommandId, CreateArgument(target), handler);
  }

private:
  Replication::FallbackRequest CreateArgument(RemoteAccess& target) const {
    const bool custom = Options.IsCustomLocation();
    Replication::FallbackRequest request;
    Replication::Fallback fallback;
    const auto browser = CreateInstanceBrowser(target);
    // Falling back from the original, or from any machine other than a replica, is refused here.
    const Instance replica = ResolveReplica(*browser, ResolveVmOption(target, Options.Vm));
    fallback.SetSource(GetSourceHostParameters(*browser, replica));
    request.SetOriginalLocation(!custom);
    if (custom) {
      // Without a server the host is sent empty, and the service chooses or refuses.
      const CustomLocationTarget made =
          BuildCustomLocationTarget(target, *browser,
                                    {.Server = Options.Server,
                                     .VirtualCenter = Options.VirtualCenter,
                                     .DataStore = Options.Storage.ValueOr({}).Typed(),
                                     .Name = Options.TargetName.ValueOr({}).Typed(),
                                     .ProvisioningMode = Options.ProvisioningMode,
                                     .ResourcePool = Options.ResourcePool});
      fallback.SetTargetHost(made.Host);
      fallback.SetTargetSettings(made.Settings);
    }
    request.SetActions({fallback});

    Replication::Options options;
    options.SetVMPowerManagement({.PowerOffBeforeStart = true,
                                  .PowerOnAfterFinish = Options.StartAfterRecovery.IsEnabled()});
    Replication::FallbackConfiguration behavior;
    behavior.SetSaveChangesToOriginalVM(Options.ApplyChanges.IsEnabled());
    behavior.SetOptions(options);
    request.SetBehavior(behavior);
    return request;
  }
};

}  // namespace

constexpr ExecutorEntry FallbackVMExecutor = ExecutorOf<FallbackVMCommand, [] {
  return ExecutorInfo{.Name = "FallbackVMExecutor",
                      .Words = {"fallback", "vm"},
                      .Description = Msg::FallbackVmDescription,
                      .Parameters = Msg::FallbackVmParameters,
                      .Unlisted = "start_after_recovery vcenter"};
}>();

}  // namespace CommandLine
