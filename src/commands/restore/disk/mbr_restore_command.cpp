#include "commands/restore/common/common_restore_command.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "commands/restore/disk/disk_selection.h"
#include "commands/restore/disk/disk_view_model.h"
#include "commands/restore/executors.h"
#include "data/strings/obscurer_settings.h"
#include "domains/disk_new_view/disk_model.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/execute_request.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_manager_utils.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

namespace Manager = DiskManagement::DiskManager;

constexpr std::uint32_t OpenSource = 3;

/// Only the MBR, whatever --nt_signature, --boot_mode or --recovery_mode say.
const DiskManagement::CopyDiskOptions MbrOnly{
    .NTSignatureMode = DiskManagement::NtSignatureMode::NT_SIGNATURE_AUTO,
    .MBROnly = true,
    .IgnoreGeometryMismatch = false,
    .DisableVolumesResize = false,
    .UseIncrementalRollback = false,
    .TargetBootMode = 0,
    .KeepOriginalPartitionSizes = false};

/// Writes the MBR of one backed-up disk onto one disk of the target. The disk manager does it at
/// once, in a call that the command follows: no task is made.
///
/// Every number of --disk and --target_disk must exist, but only the first of each is copied.
class MbrRestoreCommand final : public CommonRestoreCommand {
public:
  explicit MbrRestoreCommand(ExecutionContext& context)
    : CommonRestoreCommand(context), Options(context.GetOptions()) {
    CommonOptions.Validate();
    Options.Validate();
  }

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // The target's stored defaults are not read, whatever --use_registry_defaults says.
    DiskManagement::RestoreBackupOptions settings;
    CommonOptions.FillRestoreBackupOptions(settings);

    const std::u16string password = CommonOptions.GetArchivePassword();
    const AccessManagement::Logon credentials = CommonOptions.GetLocationCredentials();
    const std::u16string sliceUri = CommonOptions.ResolveSliceUri(target);

    DiskManagement::Context open{.Code = OpenSource};
    DiskManagement::DiskModel model =
        SetBackupSource(target, DescribeMachine(target, {}), sliceUri, credentials, password, open);
    auto set = model.Change(DiskManagement::RecoverySetting{settings});
    Call(target, Manager::MakeSetRestoreBackupOptionsRequest(set, settings));
    model = set.Hold();
    RequireSource(model);

    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> targets;
    GetSourceDiskIds(Options, model.Layout(DiskManagement::Side::Source), sources);
    GetTargetDiskIds(Options, model.Layout(), targets);
    if (!sources.empty() && !targets.empty()) {
      auto copied =
          model.Change(DiskManagement::DiskCopy::Sent(sources.front(), targets.front(), MbrOnly));
      Call(target, Manager::MakeCopyDiskRequest(copied, sources.front(), targets.front(), MbrOnly));
      model = copied.Hold();
      RequireSource(model);
    }

    Binding::RequestPtr perform = model.Request(Manager::Perform);
    ApplyOperationSettings(*perform, CommonOptions.GetTaskRunSettings());
    target.GetRequestTarget().Execute(std::move(perform), handler).ThrowIfFailed();
  }

private:
  const DiskRestoreOptionSet Options;
};

}  // namespace
}  // namespace CommandLine::RestoreCommand

constexpr CommandLine::ExecutorEntry CommandLine::MbrRestoreExecutor =
    ExecutorOf<RestoreCommand::MbrRestoreCommand, [] {
      return ExecutorInfo{.Name = "MBRRestoreExecutor",
                          .Words = {"recover", "mbr"},
                          .Description = Msg::MbrRestoreDescription,
                          .Parameters = Msg::MbrRestoreParameters,
                          .Unlisted = "mbr_disk recovery_mode target_mbr_disk vmdisk_storage",
                          .Further =
                              "disk mbr_disk target_disk target_mbr_disk target_volume "
                              "vmdisk_provisioning vmdisk_size vmdisk_storage "
                              "vmdisk_type volume",
                          .Load = Serialization::LoadObscurerSettings};
    }>();
