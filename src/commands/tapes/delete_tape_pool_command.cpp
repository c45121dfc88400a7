#include "commands/tapes/executors.h"
#include "commands/tapes/pool_settings.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "messages/tape_commands.h"

namespace CommandLine {
namespace {

constexpr Common::Guid DeleteTapePoolCommandId =
    Common::MakeGuid("C3996963-FC90-4d51-9BD3-6A1B37245171");

struct DeleteTapePoolOptions {
  explicit DeleteTapePoolOptions(OptionSource& source) {
    Consume(source, Pool.Id, Pool.Name, OrphanPool);
    Pool.Validate();
  }

  PoolChoice Pool;
  /// The service may refuse a pool that still holds tapes without it.
  TextOption OrphanPool{"orphan_pool"};
};

class DeleteTapePoolCommand final : public CommandWith<DeleteTapePoolOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    RemovableStorageManagement::RemovePoolPlan plan{.PoolID = Options.Pool.Resolve(target)};
    if (Options.OrphanPool.Optional())
      plan.PoolForMedias = ResolveTapeItem(target, TapeItem::Pool, Options.OrphanPool.GetName(),
                                           Options.OrphanPool.Typed());
    Send(target, DeleteTapePoolCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry DeleteTapePoolExecutor = ExecutorOf<DeleteTapePoolCommand, [] {
  return ExecutorInfo{.Name = "DeleteTapePoolExecutor",
                      .Words = {"delete", "tape_pool"},
                      .Description = Msg::DeleteTapePoolDescription,
                      .Parameters = Msg::DeleteTapePoolParameters};
}>();

}  // namespace CommandLine
