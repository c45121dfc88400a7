#include "commands/tapes/executors.h"
#include "commands/tapes/pool_rule_options.h"
#include "commands/tapes/pool_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "messages/tape_commands.h"

namespace CommandLine {
namespace {

using namespace RemovableStorageManagement;
using Plain::PoolView;

constexpr Common::Guid SetTapePoolSettingsCommandId =
    Common::MakeGuid("85738CA3-A603-45df-ADA7-1CD8E5A8FD26");
constexpr Common::Guid RenameTapePoolCommandId =
    Common::MakeGuid("ADBBF8CD-F108-469b-BC5C-6EF2E81C380B");

struct EditTapePoolOptions {
  explicit EditTapePoolOptions(OptionSource& source) {
    Consume(source, Pool.Id, Pool.Name, NewName, Rules);
    Pool.Validate();
    Rules.Read();
  }

  PoolChoice Pool;
  TextOption NewName{"new_name", IfEmpty::Keep};
  PoolRuleOptions Rules;
};

/// The settings that the pool has now. The service replaces them all at once, so those that the
/// user does not change are sent as they are; one that the pool lacks is sent empty, or as 0.
PoolSettings SettingsOf(const PoolView& pool) {
  PoolSettings settings;
  MediaMovingRules& rules = settings.MediaRules;
  settings.Replenishable = pool.Replenishable().value_or(false);
  rules.MoveAfterRewrite.MaxCountCondition = pool.MediaRewritesCount().value_or(0);
  rules.MoveAfterRewrite.PoolID = pool.PoolIDForRewritedMedia().value_or(u"");
  rules.MoveAfterBackup.MaxCountCondition = pool.MediaBackupsCount().value_or(0);
  rules.MoveAfterBackup.PoolID = pool.PoolIDForBackupedMedia().value_or(u"");
  rules.PoolIDForFullMedia = pool.PoolIDForFullMedia().value_or(u"");
  return settings;
}

class EditTapePoolCommand final : public CommandWith<EditTapePoolOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // The one row read, by the name or the ID given, gives both the pool and its settings: a
    // second look by the ID that the name found could describe another pool.
    const Por::Unit pool = Options.Pool.Read(target);
    const PoolView view(pool);
    const std::u16string poolId(view.ID().value_or(u""));
    const PoolReferences found = Options.Rules.Resolve(target);
    const std::vector<std::u16string>& tapes = found.Tapes;

    SetPoolSettingsPlan settings{.PoolID = poolId, .Settings = SettingsOf(view)};
    Options.Rules.Replenishable.CopyTo(settings.Settings.Replenishable);
    if (found.Full)
      settings.Settings.MediaRules.PoolIDForFullMedia = *found.Full;
    if (found.Rewrites)
      settings.Settings.MediaRules.MoveAfterRewrite = *found.Rewrites;
    if (found.Backups)
      settings.Settings.MediaRules.MoveAfterBackup = *found.Backups;
    std::vector<Tol::CommandMessage> changes{
        MakeCommandMessage(SetTapePoolSettingsCommandId, settings)};
    // An empty new name, or an empty list of tapes, changes nothing.
    if (const std::u16string name = Options.NewName.ValueOr({}).Typed(); !name.empty()) {
      changes.push_back(MakeCommandMessage(RenameTapePoolCommandId,
                                           RenamePoolPlan{.PoolID = poolId, .NewName = name}));
    }
    if (!tapes.empty()) {
      changes.push_back(MakeCommandMessage(
          MoveTapesToPoolCommandId, MoveMediaToPoolPlan{.MediaIDs = tapes, .PoolID = poolId}));
    }
    SendInTurn(target, changes, handler);
  }
};

}  // namespace

constexpr ExecutorEntry EditTapePoolExecutor = ExecutorOf<EditTapePoolCommand, [] {
  return ExecutorInfo{.Name = "EditTapePoolExecutor",
                      .Words = {"edit", "tape_pool"},
                      .Description = Msg::EditTapePoolDescription,
                      .Parameters = Msg::EditTapePoolParameters,
                      .Further = "backups rewrites tapes"};
}>();

}  // namespace CommandLine
