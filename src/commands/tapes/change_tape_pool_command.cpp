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
    Plan.MediaIDs = tapes.TypedTexts();
    ShownTapes = ShowEach(tapes);
    for (std::size_t index = Plan.MediaIDs.size(); index-- > 0;) {
      if (Plan.MediaIDs[index].empty()) {
        Plan.MediaIDs.erase(Plan.MediaIDs.begin() + static_cast<std::ptrdiff_t>(index));
        ShownTapes.erase(ShownTapes.begin() + static_cast<std::ptrdiff_t>(index));
      }
    }
    if (Plan.MediaIDs.empty())
      throw MakeMissingParameterError(tapes.GetName());
    Plan.PoolID = pool.ValueOr({}).Typed();
    ShownPool = pool.IsGiven() ? pool.Shown().GetText() : std::u16string();
    if (Plan.PoolID.empty())
      throw MakeMissingParameterError(pool.GetName());
  }

  RemovableStorageManagement::MoveMediaToPoolPlan Plan;
  /// The tapes and the pool as the line shows them, in their places.
  std::vector<std::u16string> ShownTapes;
  std::u16string ShownPool;
};

class ChangeTapePoolCommand final : public CommandWith<ChangeTapePoolOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    RemovableStorageManagement::MoveMediaToPoolPlan plan = Options.Plan;
    plan.MediaIDs =
        ResolveTapeItems(target, TapeItem::Tape, "tapes", plan.MediaIDs, Options.ShownTapes);
    plan.PoolID = ResolveTapeItem(target, TapeItem::Pool, "pool", plan.PoolID,
                                  Common::ShownValue(Options.ShownPool));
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
