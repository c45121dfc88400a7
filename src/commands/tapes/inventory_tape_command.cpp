#include "commands/tapes/executors.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/tape_inventory_mode_option.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

using namespace RemovableStorageManagement;

constexpr Common::Guid FastInventoryCommandId =
    Common::MakeGuid("8728FF85-F08C-455b-B16F-B21087A40695");
constexpr Common::Guid FullInventoryCommandId =
    Common::MakeGuid("DA555242-3FEE-4630-B372-04B0022F2973");

// The pools that the service keeps for the tapes that an inventory finds.
constexpr const char16_t* FreeTapesPool = u"CFEBFC64-8D4A-4484-951B-AE52B855EF31";
constexpr const char16_t* OurTapesPool = u"CD467CD9-D752-4099-9DB2-5BD64F386181";
constexpr const char16_t* UnrecognizedTapesPool = u"36F5060F-7F92-4844-926B-B6A9D00E5355";

struct InventoryTapeOptions {
  explicit InventoryTapeOptions(OptionSource& source) {
    TextListOption libraries{"libraries"};
    TextListOption slots{"slots"};
    FlagOption toFree{"assign2free"};
    Consume(source, Mode, libraries, slots, toFree);
    if (slots.IsGiven() && Mode.ValueOr(TapeInventoryMode::Fast) != TapeInventoryMode::Full)
      throw Common::Error(Code::SlotsNeedFullInventory, Msg::InventorySlotsNeedFullMode);
    Libraries = libraries.TypedTexts();
    Slots = slots.TypedValues().value_or(std::vector<Common::TypedValue>());
    Rule = toFree.IsEnabled() ? InventoryRule{FreeTapesPool, FreeTapesPool, FreeTapesPool}
                              : InventoryRule{FreeTapesPool, OurTapesPool, UnrecognizedTapesPool};
  }

  TapeInventoryModeOption Mode;
  std::vector<std::u16string> Libraries;
  /// The slots as typed, beside what the line shows of each.
  std::vector<Common::TypedValue> Slots;
  InventoryRule Rule;
};

class InventoryTapeCommand final : public CommandWith<InventoryTapeOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    if (Options.Mode.ValueOr(TapeInventoryMode::Fast) == TapeInventoryMode::Full) {
      const FullInventoryPlan plan{
          .Libraries = Options.Libraries,
          .Slots = ResolveTapeItems(target, TapeItem::Slot, "slots", Options.Slots),
          .Rule = Options.Rule};
      Send(target, FullInventoryCommandId, plan, handler);
    } else {
      const FastInventoryPlan plan{.Libraries = Options.Libraries, .Rule = Options.Rule};
      Send(target, FastInventoryCommandId, plan, handler);
    }
  }
};

}  // namespace

constexpr ExecutorEntry InventoryTapeExecutor = ExecutorOf<InventoryTapeCommand, [] {
  return ExecutorInfo{.Name = "InventoryTapeExecutor",
                      .Words = {"inventory", "tape"},
                      .Description = Msg::InventoryTapeDescription,
                      .Parameters = Msg::InventoryTapeParameters,
                      .Further = "libraries slots"};
}>();

}  // namespace CommandLine
