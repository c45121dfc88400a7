#include "commands/tapes/executors.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/option_checks.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

constexpr Common::Guid EjectTapeCommandId =
    Common::MakeGuid("72147F06-39E1-4b5d-902B-16F91427341D");

struct EjectTapeOptions {
  explicit EjectTapeOptions(OptionSource& source) {
    Consume(source, Tape, Description);
    RequireNonEmpty(Tape);
  }

  TextOption Tape{"tape"};
  TextOption Description{"description", IfEmpty::Keep};
};

class EjectTapeCommand final : public CommandWith<EjectTapeOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const RemovableStorageManagement::EjectMediaPlan plan{
        .MediaIDs = {ResolveTapeItem(target, TapeItem::Tape, Options.Tape.GetName(),
                                     Options.Tape.Typed())},
        .MediasLocationDescription = Options.Description.ValueOr({}).Typed()};
    Send(target, EjectTapeCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry EjectTapeExecutor = ExecutorOf<EjectTapeCommand, [] {
  return ExecutorInfo{.Name = "EjectTapeExecutor",
                      .Words = {"eject", "tape"},
                      .Description = Msg::EjectTapeDescription,
                      .Parameters = Msg::EjectTapeParameters};
}>();

}  // namespace CommandLine
