#include "commands/tapes/executors.h"
#include "commands/tapes/pool_settings.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/parameter_errors.h"
#include "messages/tape_commands.h"

namespace CommandLine {
namespace {

struct ChangeTapePoolOptions {
  explicit ChangeTapePoolOptions(OptionSource& source) {
    TextListOption tapes{"tapes"};
    TextOption pool{"pool"};
    Consume(source, tapes, pool);
    Tapes = tapes.TypedValues().value_or(std::vector<Common::TypedValue>());
    std::erase_if(Tapes, [](const Common::TypedValue& tape) { return tape.Typed().empty(); });
    if (Tapes.empty())
      throw MakeMissingParameterError(tapes.GetName());
    Pool.emplace(pool.Typed());
    if (Pool->Typed().empty())
      throw MakeMissingParameterError(pool.GetName());
  }

  /// The tapes and the pool as typed, beside what the line shows of each.
  std::vector<Common::TypedValue> Tapes;
  std::optional<Common::TypedValue> Pool;
};

class ChangeTapePoolCommand final : public CommandWith<ChangeTapePoolOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const RemovableStorageManagement::MoveMediaToPoolPlan plan{
        .MediaIDs = ResolveTapeItems(target, TapeItem::Tape, "tapes", Options.Tapes),
        .PoolID = ResolveTapeItem(target, TapeItem::Pool, "pool", *Options.Pool)};
    Send(target, MoveTapesToPoolCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry ChangeTapePoolExecutor = ExecutorOf<ChangeTapePoolCommand, [] {
  return ExecutorInfo{.Name = "ChangeTapePoolExecutor",
                      .Words = {"change", "tape_pool"},
                      .Description = Msg::ChangeTapePoolDescription,
                      .Parameters = Msg::ChangeTapePoolParameters,
                      .Further = "tapes"};
}>();

}  // namespace CommandLine
