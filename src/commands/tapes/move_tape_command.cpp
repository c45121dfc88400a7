#include "commands/tapes/executors.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/option_checks.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

constexpr Common::Guid MoveTapeCommandId = Common::MakeGuid("77CC05DC-0E96-429e-BFAD-1C886194E914");

struct MoveTapeOptions {
  explicit MoveTapeOptions(OptionSource& source) {
    Consume(source, Tape, Slot);
    RequireNonEmpty(Tape);
    RequireNonEmpty(Slot);
  }

  TextOption Tape{"tape"};
  TextOption Slot{"slot"};
};

class MoveTapeCommand final : public CommandWith<MoveTapeOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const RemovableStorageManagement::MoveMediaPlan plan{
        .MediaID =
            ResolveTapeItem(target, TapeItem::Tape, Options.Tape.GetName(), Options.Tape.Typed()),
        .SlotID =
            ResolveTapeItem(target, TapeItem::Slot, Options.Slot.GetName(), Options.Slot.Typed())};
    Send(target, MoveTapeCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry MoveTapeExecutor = ExecutorOf<MoveTapeCommand, [] {
  return ExecutorInfo{.Name = "MoveTapeExecutor",
                      .Words = {"move", "tape"},
                      .Description = Msg::MoveTapeDescription,
                      .Parameters = Msg::MoveTapeParameters};
}>();

}  // namespace CommandLine
