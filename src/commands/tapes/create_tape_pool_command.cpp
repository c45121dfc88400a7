#include "base/common/format.h"
#include "commands/tapes/executors.h"
#include "commands/tapes/pool_rule_options.h"
#include "commands/tapes/pool_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/option_checks.h"
#include "framework/utils/error_codes.h"
#include "messages/tape_commands.h"
#include "remoting/async/error.h"

namespace CommandLine {
namespace {

using namespace RemovableStorageManagement;

constexpr Common::Guid CreateTapePoolCommandId =
    Common::MakeGuid("88587913-0B5B-4e84-AB6D-B0F6A96F5822");

struct CreateTapePoolOptions {
  explicit CreateTapePoolOptions(OptionSource& source) {
    Consume(source, Name, Rules);
    RequireNonEmpty(Name);
    Plan.Name = Name.Value().Typed();
    Plan.Settings.Replenishable = Rules.Replenishable.ValueOr(false);
    Plan.Settings.MediaRules.PoolIDForFullMedia = Rules.Full.ValueOr({}).Typed();
    Rules.Read();
    Plan.Settings.MediaRules.MoveAfterRewrite = Rules.RewriteRule.value_or(MediaMovingRule());
    Plan.Settings.MediaRules.MoveAfterBackup = Rules.BackupRule.value_or(MediaMovingRule());
  }

  TextOption Name{"name"};
  PoolRuleOptions Rules;
  CreatePoolPlan Plan;
};

/// Keeps the ID of the pool that the service made.
class NewPoolHandler final : public JobExecutionHandlerDecoratorBase {
public:
  using JobExecutionHandlerDecoratorBase::JobExecutionHandlerDecoratorBase;

  void OnResponse(const Por::Unit& response) override {
    JobExecutionHandlerDecoratorBase::OnResponse(response);
    PoolId = Plain::CreatePoolOutputView(response).PoolID().value_or(u"");
  }

  std::u16string PoolId;
};

class CreateTapePoolCommand final : public CommandWith<CreateTapePoolOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const PoolReferences found = Options.Rules.Resolve(target);
    const std::vector<std::u16string>& tapes = found.Tapes;
    CreatePoolPlan plan = Options.Plan;
    MediaMovingRules& rules = plan.Settings.MediaRules;
    rules.PoolIDForFullMedia = found.Full.value_or(u"");
    rules.MoveAfterRewrite = found.Rewrites.value_or(MediaMovingRule());
    rules.MoveAfterBackup = found.Backups.value_or(MediaMovingRule());
    NewPoolHandler created(handler);
    const Tol::CommandMessage creation = MakeCommandMessage(CreateTapePoolCommandId, plan);
    if (tapes.empty()) {
      Send(target, creation, created);
      return;
    }
    // The tapes go into the pool once the pool is there, and its ID known: even with --async.
    try {
      SendStep(target, creation, created);
    } catch (const Common::Error& failure) {
      // Only a creation that has succeeded tells the ID: an interrupt that came then ends the
      // command with the pool made.
      if (created.PoolId.empty())
        throw;
      throw Common::Error(failure.GetCode(), Format(Msg::TapePoolCreatedTapesNotMoved,
                                                    Options.Name.Shown(), created.PoolId))
          .SetNested(failure);
    }
    // Moving them into pool "" would take them out of every pool.
    if (created.PoolId.empty())
      throw Common::Error(Async::Code::InvalidResult,
                          Format(Msg::TapePoolIdUnknown, Options.Name.Shown()));
    // The ID is the service's word for the pool just made: the tapes go nowhere else, so the pool
    // of that ID must be the one of the name given.
    // The pool is there however the read ends, an interrupt's end too: the error names it.
    const Por::Unit pool = [&] {
      try {
        return ReadPool(target, created.PoolId);
      } catch (const Common::Error& failure) {
        throw Common::Error(failure.GetCode(), Format(Msg::TapePoolCreatedTapesNotMoved,
                                                      Options.Name.Shown(), created.PoolId))
            .SetNested(failure);
      }
    }();
    const std::u16string_view name = Plain::PoolView(pool).DisplayName().value_or(u"");
    if (name != Options.Plan.Name)
      throw Common::Error(
          Code::AnswerContradicted,
          Format(Msg::TapePoolCreatedAsAnother, Options.Name.Shown(), created.PoolId, name));
    // The pool stays when its tapes cannot go into it: a script that tried again would make
    // another, so the error says that this one is there.
    try {
      Send(target, MoveTapesToPoolCommandId,
           MoveMediaToPoolPlan{.MediaIDs = tapes, .PoolID = created.PoolId}, handler);
    } catch (const Common::Error& failure) {
      throw Common::Error(failure.GetCode(), Format(Msg::TapePoolCreatedTapesNotMoved,
                                                    Options.Name.Shown(), created.PoolId))
          .SetNested(failure);
    }
  }
};

}  // namespace

constexpr ExecutorEntry CreateTapePoolExecutor = ExecutorOf<CreateTapePoolCommand, [] {
  return ExecutorInfo{.Name = "CreateTapePoolExecutor",
                      .Words = {"create", "tape_pool"},
                      .Description = Msg::CreateTapePoolDescription,
                      .Parameters = Msg::CreateTapePoolParameters,
                      .Further = "backups rewrites tapes"};
}>();

}  // namespace CommandLine
