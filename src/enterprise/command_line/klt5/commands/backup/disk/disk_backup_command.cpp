/*
 * Backs up disks and volumes by overriding the hooks of a common backup command. The plan gets its
 * options and source from the parsed options, and then an extension adjusts both. If the options
 * ask for it, the secure zone is grown before the backup and shrunk after it.
 */
#include "enterprise/command_line/addons_common/executor_of.h"
#include "enterprise/command_line/klt5/commands/backup/common/common_backup_command.h"
#include "enterprise/command_line/klt5/commands/backup/common/options_extension.h"
#include "enterprise/command_line/klt5/commands/backup/disk/disk_backup_options.h"
#include "enterprise/command_line/klt5/commands/backup/disk/secure_zone_resizing.h"
#include "enterprise/command_line/klt5/commands/backup/executors.h"
#include "messages/backup_commands.h"

namespace CommandLine {
namespace {

using namespace BackupCommand;

class DiskBackupCommand final : public CommandWith<DiskBackupOptions, CommonBackupCommand> {
public:
  explicit DiskBackupCommand(ExecutionContext& context)
    : CommandWith(context),
      Extension(CreateMasterBackupOptionsExtension(context.GetAddonSource())) {
    // A refusal throws out of the constructor, so no command exists with options that the
    // extension did not take.
    Extension->ConsumeOptions(context.GetOptions()).ThrowIfFailed();
  }

private:
  /// Makes room in the zone for the backup, when asked to.
  void BeforeBackup(RemoteAccess& target, JobExecutionHandler& handler) const override {
    if (AdjustsZone())
      GrowSecureZone(target, Options.CreateSource(target), handler);
  }

  /// With --async the backup may still be running, and the zone stays as it has grown.
  void AfterBackup(RemoteAccess& target, JobExecutionHandler& handler) const override {
    if (AdjustsZone() && !Context.GetOptions().GetEnvironmentOptions().IsAsync())
      ShrinkSecureZone(target, handler);
  }

  // Both hooks ask this, so growing and shrinking stay paired; any other value leaves the zone
  // alone in both.
  bool AdjustsZone() const { return Options.GetHszBehavior() == u"adjust_size"; }

  void CompletePlan(RemoteAccess& target, Gtob::Dto::ProtectionPlan& plan) const override {
    // The order matters: the extension is handed the options and the target, so both must be
    // filled in before it runs.
    Options.ApplyToSettings(plan.Options);
    plan.Target = Options.CreateSource(target);
    Extension->ApplyOptions(plan.Options, plan.Target).ThrowIfFailed();
  }

  const std::unique_ptr<OptionsExtension> Extension;
};

}  // namespace

std::unique_ptr<Core::Addon> CreateDiskBackupExecutor() {
  return MakeExecutorOf<DiskBackupCommand>({.Name = "DiskBackupExecutor",
                                            .Words = {"backup", "disk"},
                                            .Description = Msg::DiskBackupDescription,
                                            .Parameters = Msg::DiskBackupParameters});
}

}  // namespace CommandLine
