#include "commands/restore/common/common_restore_command.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "commands/restore/executors.h"
#include "commands/restore/vm/vm_restore_options.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/string_map_unit.h"
#include "messages/restore_commands.h"
#include "migration/restore_plan.h"
#include "requests/access/job.h"

namespace CommandLine::RestoreCommand {
namespace {

/// The recovery of a machine from its replica.
constexpr Common::Guid RecoverFromReplicaCommandId =
    Common::MakeGuid("7C7D9C86-C550-4dc3-9FD5-BE33A315B98E");
/// The recovery as one message, for a management server, which plans it on the machine.
constexpr Common::Guid RestoreVmCommandId =
    Common::MakeGuid("81117119-CDD9-4AF3-AE7C-5CCB4AB8076D");

/// The job settings of the common options, as the environment of a message carries them.
Por::SharedUnit MakeSettingsEnvironment(const MigrationManagement::CommonRestoreOptions& options) {
  OperationSettings settings;
  MigrationManagement::FillJobSettings(options, settings);
  Binding::Request::PropertyMap properties;
  WriteOperationSettings(settings, properties);
  std::map<std::string, std::string> map;
  for (const auto& [name, value] : properties)
    map[name] = std::string(value.begin(), value.end());  // decimal digits only
  return Por::Share(Utils::ReadStringMapUnit(map).value_or(Por::Composite()));
}

/// Recovers a disk backup into a new or an existing virtual machine: on an agent by planning the
/// migration service's job itself, through a management server by one message.
class VMRestoreCommand final : public CommonRestoreCommand {
public:
  explicit VMRestoreCommand(ExecutionContext& context)
    : CommonRestoreCommand(context),
      VmOptions(context.GetOptions()),
      DiskOptions(context.GetOptions()) {
    if (VmOptions.IsReplicaGiven())
      return;
    CommonOptions.Validate();
    DiskOptions.ValidateVolumes();
    DiskOptions.ValidateDisks();
    DiskOptions.ValidateDiskOptions();
    VmOptions.ValidateMachineId();
  }

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    if (VmOptions.IsReplicaGiven()) {
      // Nothing else of the options counts here.
      Send(target, RecoverFromReplicaCommandId,
           BuildReplicaRestoreRequest(VmOptions.GetReplicaRecoveryOptions(), target), handler);
      return;
    }
    MigrationManagement::CommonRestoreOptions common;
    MigrationManagement::DiskRestoreOptions disks;
    MigrationManagement::VmRestoreOptions machine;
    CommonOptions.FillCommonRestoreOptions(target, common);
    DiskOptions.BuildDiskRestoreOptions(disks);
    VmOptions.Apply(machine);

    if (target.IsCentralizedTarget()) {
      MigrationManagement::RestoreVmArguments arguments;
      arguments.SetOptions(common);
      arguments.SetDiskOptions(disks);
      arguments.SetVmOptions(machine);
      Tol::CommandMessage message = MakeCommandMessage(RestoreVmCommandId, arguments);
      AddEnvironment(message, MakeSettingsEnvironment(common));
      Send(target, message, handler);
      return;
    }
    RunOnAgent(
        target,
        MigrationManagement::MakeRestoreContext(machine, VmOptions.ShowMachine(), disks, common),
        handler);
  }

private:
  static void RunOnAgent(RemoteAccess& target, MigrationManagement::MigrationRestorePlan plan,
                         JobExecutionHandler& handler) {
    std::unique_ptr<Binding::Job> job;
    // The parameters receive the service's answer, so they live until the job has run.
    MigrationManagement::ConvertArchiveParameters conversion;
    MigrationManagement::VmRecovery recovery;
    if (MigrationManagement::IsIncrementalWithSnapshot(plan.VmOptions.GetOptions())) {
      conversion = MigrationManagement::BuildConvertArchiveParameters(plan, target);
      MigrationManagement::PrepareConvertArchiveJob(plan, conversion, target, job).ThrowIfFailed();
    } else {
      recovery = MigrationManagement::BuildVmRestoreParameters(plan, target);
      MigrationManagement::PrepareVmRestoreJob(plan, recovery, target, job).ThrowIfFailed();
    }
    target.GetRequestTarget().ExecuteJob(std::move(job), handler).ThrowIfFailed();
  }

  const VMRestoreOptions VmOptions;
  const DiskRestoreOptionSet DiskOptions;
};

}  // namespace
}  // namespace CommandLine::RestoreCommand

constexpr CommandLine::ExecutorEntry CommandLine::VmRestoreExecutor =
    ExecutorOf<RestoreCommand::VMRestoreCommand, [] {
      return ExecutorInfo{.Name = "VMRestoreExecutor",
                          .Words = {"recover", "vm"},
                          .Description = Msg::VmRestoreDescription,
                          .Parameters = Msg::VmRestoreParameters,
                          .Unlisted =
                              "mbr_disk recovery_mode start_after_recovery target_mbr_disk vcenter "
                              "vmdisk_storage vmreplica_id",
                          .Further =
                              "disk mbr_disk target_disk target_mbr_disk target_volume "
                              "vmdisk_provisioning vmdisk_size vmdisk_storage vmdisk_type volume",
                          .Load = Serialization::LoadObscurerSettings};
    }>();
