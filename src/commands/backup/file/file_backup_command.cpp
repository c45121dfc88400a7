/*
 * Turns a `backup file` line into a protection plan. Construction refuses bad options without
 * using a target; CompletePlan then writes the settings and the resolved items into the plan.
 */
#include "commands/backup/common/common_backup_command.h"
#include "commands/backup/executors.h"
#include "commands/backup/file/file_backup_options.h"
#include "framework/addons_common/executor_of.h"
#include "messages/backup_commands.h"

namespace CommandLine {
namespace {

using namespace BackupCommand;

class FileBackupCommand final : public CommandWith<FileBackupOptions, CommonBackupCommand> {
public:
  explicit FileBackupCommand(ExecutionContext& context) : CommandWith(context) {
    if (CommonOptions.IsAlwaysIncremental())
      throw Common::Error(Code::AlwaysIncrementalUnsupported, Msg::AlwaysIncrementalUnsupported);
    // Called only for its throw: a bad --snapshot fails here, before CompletePlan parses the same
    // word again for its value.
    Options.ValidateSnapshot();
  }

private:
  void CompletePlan(RemoteAccess& target, Gtob::Dto::ProtectionPlan& plan) const override {
    Options.ApplyToSettings(plan.Options);
    plan.Target = Options.CreateSource(target, Printer);
  }
};

}  // namespace

// At namespace scope constexpr alone would give internal linkage; the extern declaration in
// executors.h is what lets other files link to this entry.
constexpr ExecutorEntry FileBackupExecutor = ExecutorOf<FileBackupCommand, [] {
  return ExecutorInfo{.Name = "FileBackupExecutor",
                      .Words = {"backup", "file"},
                      .Description = Msg::FileBackupDescription,
                      .Parameters = Msg::FileBackupParameters,
                      .Unlisted =
                          "arc_type dedupe_at_source force_native_vss "
                          "self_extract tape_continue_empty tape_eject_full",
                      .Further = "exclude_mask exclude_names include"};
}>();

}  // namespace CommandLine
