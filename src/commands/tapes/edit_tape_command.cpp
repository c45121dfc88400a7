#include "commands/tapes/executors.h"
#include "commands/tapes/tape_items.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/option_checks.h"
#include "framework/utils/parameter_errors.h"
#include "messages/tape_commands.h"
#include "types/removable_storage.h"

namespace CommandLine {
namespace {

constexpr Common::Guid SetTapeLabelCommandId =
    Common::MakeGuid("15D49541-DB01-463A-A89C-898ECF3D0DA6");
constexpr Common::Guid SetTapeDescriptionCommandId =
    Common::MakeGuid("A01FE9A0-E98C-4dd9-8EEC-AB24E43EB326");

struct EditTapeOptions {
  explicit EditTapeOptions(OptionSource& source) {
    Consume(source, Tape, Label, Description);
    RequireNonEmpty(Tape);
    if (!Label.IsGiven() && !Description.IsGiven())
      throw MakeMissingParameterError(Label.GetName());
  }

  TextOption Tape{"tape"};
  TextOption Label{"label", IfEmpty::Keep};
  TextOption Description{"description", IfEmpty::Keep};
};

/// The label first: when the service refuses it, the description stays as it was. A label or a
/// description given empty is made blank; one left out stays as it is.
class EditTapeCommand final : public CommandWith<EditTapeOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    using namespace RemovableStorageManagement;
    const std::u16string tape =
        ResolveTapeItem(target, TapeItem::Tape, Options.Tape.GetName(), Options.Tape.Typed());
    std::vector<Tol::CommandMessage> changes;
    if (const auto& label = Options.Label.Optional()) {
      changes.push_back(MakeCommandMessage(
          SetTapeLabelCommandId, SetMediaLabelPlan{.MediaID = tape, .Label = label->Typed()}));
    }
    if (const auto& description = Options.Description.Optional()) {
      changes.push_back(MakeCommandMessage(
          SetTapeDescriptionCommandId,
          SetMediaDescriptionPlan{.MediaID = tape, .Description = description->Typed()}));
    }
    SendInTurn(target, changes, handler);
  }
};

}  // namespace

constexpr ExecutorEntry EditTapeExecutor = ExecutorOf<EditTapeCommand, [] {
  return ExecutorInfo{.Name = "EditTapeExecutor",
                      .Words = {"edit", "tape"},
                      .Description = Msg::EditTapeDescription,
                      .Parameters = Msg::EditTapeParameters};
}>();

}  // namespace CommandLine
