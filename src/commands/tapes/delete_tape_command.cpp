#include "commands/tapes/executors.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/option_checks.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

constexpr Common::Guid DeleteTapeCommandId =
    Common::MakeGuid("46A84199-2160-4A4D-810D-EED1787A8D1F");

struct DeleteTapeOptions {
  explicit DeleteTapeOptions(OptionSource& source) {
    Consume(source, Tape);
    RequireNonEmpty(Tape);
  }

  TextOption Tape{"tape"};
};

class DeleteTapeCommand final : public CommandWith<DeleteTapeOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const RemovableStorageManagement::RemoveOfflineMediaPlan plan{
        .MediaIDs = {
            ResolveTapeItem(target, TapeItem::Tape, Options.Tape.GetName(), Options.Tape.Typed())}};
    Send(target, DeleteTapeCommandId, plan, handler);
  }
};

}  // namespace

constexpr ExecutorEntry DeleteTapeExecutor = ExecutorOf<DeleteTapeCommand, [] {
  return ExecutorInfo{.Name = "DeleteTapeExecutor",
                      .Words = {"delete", "tape"},
                      .Description = Msg::DeleteTapeDescription,
                      .Parameters = Msg::DeleteTapeParameters};
}>();

}  // namespace CommandLine
