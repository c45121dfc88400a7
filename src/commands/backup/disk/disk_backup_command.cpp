/*
 * Adds the disk-specific parts to the common backup command through two overrides. One completes
 * the plan from the command's own options and then from the add-ons' extensions; the other wraps
 * the backup's run so that the secure zone can grow before it and shrink after it. Both rely on
 * options read in the constructor, so a refused option ends the command before either can run.
 */
#include <algorithm>

#include "base/common/format.h"
#include "command_shared/sal/hsz_error_codes.h"
#include "commands/backup/common/common_backup_command.h"
#include "commands/backup/common/options_extension.h"
#include "commands/backup/disk/disk_backup_options.h"
#include "commands/backup/disk/secure_zone_resizing.h"
#include "commands/backup/executors.h"
#include "data/strings/obscurer_settings.h"
#include "files/uri/uri_utility.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/reads_before_work.h"
#include "messages/backup_commands.h"
#include "messages/hsz_options.h"

namespace CommandLine {
namespace {

using namespace BackupCommand;

class DiskBackupCommand final : public CommandWith<DiskBackupOptions, CommonBackupCommand> {
public:
  explicit DiskBackupCommand(ExecutionContext& context)
    : CommandWith(context),
      Extension(CreateMasterBackupOptionsExtension(context.GetAddonSource())) {
    Extension->ConsumeOptions(context.GetOptions()).ThrowIfFailed();
  }

private:
  /// Makes room in the zone for a backup that goes there, when asked to, and takes the room back
  /// after it. With --async the backup may still be running, and the zone stays as it has grown.
  void RunBackup(RemoteAccess& target, JobExecutionHandler& handler,
                 const std::function<void()>& backup) const override {
    // Both must hold before the zone is touched: with "adjust_size" but no stage in the zone, the
    // backup simply runs.
    if (!AdjustsZone() || !GoesToZone()) {
      backup();
      return;
    }
    // This source serves only to grow the zone. CompletePlan resolves the plan's own with another
    // call, which asks the machine again.
    const Gtob::Dto::ProtectionSet source =
        ReadBeforeWork(Msg::ZoneGrowthInterrupted, [&] { return Options.CreateSource(target); });
    const ZoneGrowth growth = GrowSecureZone(target, source, handler);
    try {
      backup();
    } catch (const Common::Error& failure) {
      // With no growth there is nothing to tell about the zone, so the backup's failure passes
      // unchanged. Otherwise it is nested in an error that gives the size by which the zone stays
      // grown, because the throw skips the shrinking below.
      if (growth.Size == 0)
        throw;
      throw Common::Error(Code::HszLeftGrown, Format(Msg::HszLeftGrown, growth.Size))
          .SetNested(failure);
    }
    if (!Context.GetOptions().GetEnvironmentOptions().IsAsync())
      ShrinkSecureZone(target, growth, handler);
  }

  bool AdjustsZone() const { return Options.GetHszBehavior() == u"adjust_size"; }

  /// The zone is resized for the backups that it is to hold, and for no other.
  bool GoesToZone() const {
    // One stage is enough, whichever it is: a route whose second stage alone lies in the zone
    // counts too.
    return std::ranges::any_of(CommonOptions.BuildRoute().Stages, [](const auto& stage) {
      return Common::NamesSecureZone(stage.LocationUri);
    });
  }

  void CompletePlan(RemoteAccess& target, Gtob::Dto::ProtectionPlan& plan) const override {
    Options.ApplyToSettings(plan.Options);
    plan.Target = Options.CreateSource(target);
    // Comes last because the extensions may change what the two lines above wrote; run earlier,
    // their change to the source would be overwritten.
    Extension->ApplyOptions(plan.Options, plan.Target).ThrowIfFailed();
  }

  const std::unique_ptr<OptionsExtension> Extension;
};

}  // namespace

constexpr ExecutorEntry DiskBackupExecutor = ExecutorOf<DiskBackupCommand, [] {
  return ExecutorInfo{
      .Name = "DiskBackupExecutor",
      .Words = {"backup", "disk"},
      .Description = Msg::DiskBackupDescription,
      .Parameters = Msg::DiskBackupParameters,
      .Unlisted =
          "applications arc_type dedupe_at_source express force_native_vss forensic "
          "hsz_behavior include_hsz running_processes_snapshot self_extract "
          "tape_continue_empty tape_eject_full",
      .Further = "applications disk exclude_mask exclude_names include volume",
      .Load = Serialization::LoadObscurerSettings};
}>();

}  // namespace CommandLine
