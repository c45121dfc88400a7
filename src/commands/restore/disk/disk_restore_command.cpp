#include "commands/restore/common/common_restore_command.h"
#include "commands/restore/disk/disk_options_facade.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "commands/restore/disk/disk_view_model.h"
#include "commands/restore/executors.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/executor_of.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

/// Recovers disks, volumes and MBRs of a disk backup onto the target's disks. The disk manager
/// plans it in a view, and a task of the target performs that view.
class DiskRestoreCommand final : public CommonRestoreCommand {
public:
  explicit DiskRestoreCommand(ExecutionContext& context)
    : CommonRestoreCommand(context), Options(context.GetOptions()) {
    CommonOptions.Validate();
    Options.Validate();
  }

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // Made for each machine, since planning on one moves the offset of a new volume there.
    const std::unique_ptr<DiskOptionsFacade> facade =
        CreateDiskOptionsFacade(CommonOptions, Options);
    RunDiskRecovery(target, *facade, CommonOptions.GetTaskRunSettings(), handler);
  }

private:
  const DiskRestoreOptionSet Options;
};

}  // namespace
}  // namespace CommandLine::RestoreCommand

constexpr CommandLine::ExecutorEntry CommandLine::DiskRestoreExecutor =
    ExecutorOf<RestoreCommand::DiskRestoreCommand, [] {
      return ExecutorInfo{.Name = "DiskRestoreExecutor",
                          .Words = {"recover", "disk"},
                          .Description = Msg::DiskRestoreDescription,
                          .Parameters = Msg::DiskRestoreParameters,
                          .Unlisted = "mbr_disk recovery_mode target_mbr_disk vmdisk_storage",
                          .Further =
                              "disk mbr_disk target_disk target_mbr_disk target_volume "
                              "vmdisk_provisioning vmdisk_size vmdisk_storage "
                              "vmdisk_type volume",
                          .Load = Serialization::LoadObscurerSettings};
    }>();
