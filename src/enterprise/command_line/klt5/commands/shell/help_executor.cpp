#include <algorithm>

#include "core/common/format.h"
#include "enterprise/command_line/addons_common/klt5_common_executor.h"
#include "enterprise/command_line/host_api/view_factory.h"
#include "enterprise/command_line/klt5/commands/shell/executors.h"
#include "enterprise/command_line/options/bool_options.h"
#include "enterprise/command_line/options/option_checks.h"
#include "enterprise/command_line/utils/command_tree.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "messages/command_utils.h"
#include "messages/shell_commands.h"

namespace CommandLine {
namespace {

using Executors = std::vector<CommandExecutor*>;

struct HelpContext {
  explicit HelpContext(OptionSource& source) {
    Consume(source, Command, Full);
    CheckUnusedOptions(source);
  }

  /// The words after "help".
  TextListOption Command{"command"};
  SwitchOption Full{"full"};
};

std::u16string NameOf(const CommandExecutor& executor) {
  return JoinArrayValues(executor.CreateSyntaxUnit().At(CommandTree::Name));
}

/// Those of our command set whose names begin with the fragment, in the host's order.
Executors FindCommands(ExecutionContext& context, std::u16string_view fragment) {
  Executors found = context.GetExecutors();
  std::erase_if(found, [&](const CommandExecutor* executor) {
    return GetCommandSet(executor->CreateSyntaxUnit()) != ProductCommandSet ||
           !NameOf(*executor).starts_with(fragment);
  });
  return found;
}

void PrintLine(TextView& out, const std::u16string& text) {
  out.Write(text + u'\n');
}

void PrintCommandSummaries(const Executors& executors, bool showHidden, TextView& out) {
  for (const CommandExecutor* executor : executors) {
    if (showHidden || !executor->IsHidden())
      PrintLine(out, NameOf(*executor));
  }
}

void PrintCommandList(ExecutionContext& context, bool showHidden, TextView& out) {
  for (const Common::MessageId text :
       {Msg::LegalNotice, Msg::ToolTitle, Msg::ToolUsage, Msg::AllCommandsHeading})
    PrintLine(out, Messages::GetText(text));

  Executors commands = FindCommands(context, {});
  std::erase_if(commands, [](const CommandExecutor* command) { return command->IsHelpCommand(); });
  PrintCommandSummaries(commands, showHidden, out);
}

void PrintCommandHelp(const CommandExecutor& executor, TextView& out) {
  PrintLine(out, Messages::GetText(Msg::ToolTitle));
  out.Write(executor.GetDescription());
}

void PrintSpecificHelp(const HelpContext& help, ExecutionContext& context, TextView& out) {
  const std::u16string fragment = Utils::ToLower(Utils::JoinWords(help.Command.Value()));
  const Executors matches = FindCommands(context, fragment);
  if (matches.empty())
    throw Common::Error(Code::CommandNotFound, Msg::CommandNotFound);

  const auto exact = std::ranges::find_if(
      matches, [&](const CommandExecutor* executor) { return NameOf(*executor) == fragment; });
  if (exact != matches.end())
    return PrintCommandHelp(**exact, out);

  PrintLine(out, Format(Msg::MatchingCommandsHeading, fragment));
  PrintCommandSummaries(matches, help.Full.IsEnabled(), out);
}

class HelpExecutor final : public KLT5CommonExecutor {
public:
  HelpExecutor()
    : KLT5CommonExecutor({.Name = "KLT5HelpExecutor",
                          .Words = {"help"},
                          .Description = Msg::HelpDescription,
                          .Parameters = Msg::HelpParameters}) {}

  bool IsHelpCommand() const override { return true; }

private:
  void Execute(ExecutionContext& context) const override {
    const HelpContext help(context.GetOptions());
    const auto out = context.GetViewFactory().CreateTextView();
    if (help.Command.IsGiven())
      PrintSpecificHelp(help, context, *out);
    else
      PrintCommandList(context, help.Full.IsEnabled(), *out);
  }
};

}  // namespace

std::unique_ptr<Core::Addon> CreateHelpExecutor() {
  return std::make_unique<HelpExecutor>();
}

}  // namespace CommandLine
