#include "command_shared/sal/archive_resolution.h"
#include "commands/archive/executors.h"
#include "commands/archive/export_options.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "messages/archive_commands.h"

namespace CommandLine {
namespace {

struct ExportBackupOptions {
  explicit ExportBackupOptions(OptionSource& source) : Common(source) { Consume(source, Backups); }

  ExportOptions Common;
  TextListOption Backups{"backup"};
};

/// Copies some backups of an archive, the newest without --backup, into a new archive.
class ExportBackupCommand final : public CommandWith<ExportBackupOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    DMS::ExportPlan plan;
    std::vector<Common::TypedText> ids = Options.Backups.ValueOr({});
    if (ids.empty())
      ids.emplace_back();
    for (const Common::TypedText& id : ids) {
      plan.Sources.push_back(
          ResolveBackupUri(target, Options.Common.Source, id.Typed(), Reindexing::First));
    }
    Options.Common.ApplyToPlan(target, plan, ArchiveNamed::ByABackup);
    Send(target, ExportPlanCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry ExportBackupExecutor = ExecutorOf<ExportBackupCommand, [] {
  return ExecutorInfo{.Name = "ExportBackupExecutor",
                      .Words = {"export", "backup"},
                      .Description = Msg::ExportBackupDescription,
                      .Parameters = Msg::ExportBackupParameters,
                      .Further = "backup",
                      .Load = Serialization::LoadObscurerSettings};
}>();

}  // namespace CommandLine
