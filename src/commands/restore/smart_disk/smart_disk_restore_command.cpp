#include "commands/restore/common/common_restore_command.h"
#include "commands/restore/disk/disk_view_model.h"
#include "commands/restore/executors.h"
#include "commands/restore/smart_disk/smart_disk_restore_options.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/executor_of.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

/// Recovers disks or volumes of a disk backup that patterns name, as bootable media's
/// configuration writes them. The disk manager plans it in a view as for "recover disk", and a
/// task of the target performs that view.
class SmartDiskRestoreCommand final : public CommonRestoreCommand {
public:
  explicit SmartDiskRestoreCommand(ExecutionContext& context)
    : CommonRestoreCommand(context), Options(context.GetOptions()) {
    // As every recovery from an archive: without one the run would fail only once it had made a
    // view, and a retry count without its delay would be dropped.
    CommonOptions.Validate();
    Options.Validate();
  }

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // Made for each machine: what the patterns name, and where --start falls, are that machine's.
    const std::unique_ptr<DiskOptionsFacade> facade =
        CreateSmartDiskOptionsFacade(CommonOptions, Options);
    RunDiskRecovery(target, *facade, CommonOptions.GetTaskRunSettings(), handler);
  }

private:
  const SmartDiskRestoreOptions Options;
};

}  // namespace
}  // namespace CommandLine::RestoreCommand

constexpr CommandLine::ExecutorEntry CommandLine::SmartDiskRestoreExecutor =
    ExecutorOf<RestoreCommand::SmartDiskRestoreCommand, [] {
      return ExecutorInfo{.Name = "SmartDiskRestoreExecutor",
                          .Words = {"recover", "smart_disk"},
                          .Description = Msg::SmartDiskRestoreDescription,
                          .Parameters = Msg::SmartDiskRestoreParameters,
                          .Unlisted = "recovery_mode",
                          .Further = "disk target_disk target_volume volume",
                          .Hidden = true,
                          .Load = Serialization::LoadObscurerSettings};
    }>();
