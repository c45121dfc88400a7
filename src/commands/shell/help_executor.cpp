#include <algorithm>

#include "base/common/format.h"
#include "commands/shell/executors.h"
#include "framework/addons_common/klt5_common_executor.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/bool_options.h"
#include "framework/options/option_checks.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/string_utils.h"
#include "messages/command_utils.h"
#include "messages/shell_commands.h"

namespace CommandLine {
namespace {

/// A command of our command set, and its words as the help prints them.
struct NamedCommand {
  const CommandExecutor* Executor;
  std::u16string Name;
};

using Commands = std::vector<NamedCommand>;

struct HelpContext {
  explicit HelpContext(OptionSource& source) {
    Consume(source, Command, Full);
    CheckUnusedOptions(source);
  }

  /// The words after "help".
  TextListOption Command{"command"};
  SwitchOption Full{"full"};
};

/// Calls `visit(executor, name)` for each command of our command set, in the host's order. The
/// name is written into one buffer, which the next overwrites: a list of all commands asks for
/// every one of them.
template <typename Visit>
void ForEachCommand(ExecutionContext& context, Visit visit) {
  std::u16string name;
  for (const CommandExecutor* executor : context.GetExecutors()) {
    const CommandWords words = executor->GetWords();
    if (words.Set != ProductCommandSet)
      continue;
    name.clear();
    AppendWords(name, words);
    visit(*executor, name);
  }
}

/// Those whose names begin with the fragment, in the host's order. Only these keep their names: a
/// fragment matches few commands, and the exact one is told from longer ones, such as "delete
/// tape" from "delete tape_pool", by its whole name.
Commands FindCommands(ExecutionContext& context, std::u16string_view fragment) {
  Commands found;
  ForEachCommand(context, [&](const CommandExecutor& executor, const std::u16string& name) {
    if (name.starts_with(fragment))
      found.push_back({&executor, name});
  });
  return found;
}

void AppendLine(std::u16string& text, std::u16string_view line) {
  text.append(line).append(1, u'\n');
}

void AppendCommandSummaries(const Commands& commands, bool showHidden, std::u16string& text) {
  for (const NamedCommand& command : commands) {
    if (showHidden || !command.Executor->IsHidden())
      AppendLine(text, command.Name);
  }
}

std::u16string MakeCommandHelp(const CommandExecutor& executor) {
  std::u16string text;
  AppendLine(text, Messages::GetText(Msg::ToolTitle));
  text.append(executor.GetDescription());
  // The texts end on their last parameter; the prompt that follows belongs on a line of its own.
  if (!text.ends_with(u'\n'))
    text.push_back(u'\n');
  return text;
}

/// The words of the topic as the line shows them, with a blank between each two: what a text
/// about the topic quotes of it, never the words as they were read.
Common::ShownValue ShowTopic(const TextListOption& topic) {
  std::u16string shown;
  for (std::size_t index = 0; index < topic.Value().size(); ++index)
    shown.append(index == 0 ? u"" : u" ").append(topic.ShownAt(index).GetText());
  return Common::ShownValue(std::move(shown));
}

std::u16string MakeSpecificHelp(const HelpContext& help, ExecutionContext& context) {
  const std::u16string fragment = Utils::ToLower(Utils::JoinWords(help.Command.TypedTexts()));
  const Commands matches = FindCommands(context, fragment);
  if (matches.empty())
    throw Common::Error(Code::CommandNotFound, Msg::CommandNotFound);

  const auto exact = std::ranges::find(matches, fragment, &NamedCommand::Name);
  if (exact != matches.end())
    return MakeCommandHelp(*exact->Executor);

  std::u16string text;
  AppendLine(text, Format(Msg::MatchingCommandsHeading, ShowTopic(help.Command)));
  AppendCommandSummaries(matches, help.Full.IsEnabled(), text);
  return text;
}

std::u16string MakeCommandList(ExecutionContext& context, bool showHidden) {
  std::u16string text;
  for (const Common::MessageId line :
       {Msg::LegalNotice, Msg::ToolTitle, Msg::ToolUsage, Msg::AllCommandsHeading})
    AppendLine(text, Messages::GetText(line));

  ForEachCommand(context, [&](const CommandExecutor& executor, const std::u16string& name) {
    if (!executor.IsHelpCommand() && (showHidden || !executor.IsHidden()))
      AppendLine(text, name);
  });
  return text;
}

void RunHelp(ExecutionContext& context) {
  const HelpContext help(context.GetOptions());
  const auto out = context.GetViewFactory().CreateTextView();
  // Written at once: a view writes through to the terminal each time, and a list has a hundred
  // lines.
  out->Write(OwnText(help.Command.IsGiven() ? MakeSpecificHelp(help, context)
                                            : MakeCommandList(context, help.Full.IsEnabled())));
}

}  // namespace

constexpr ExecutorEntry HelpExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "KLT5HelpExecutor",
                      .Words = {"help"},
                      .Description = Msg::HelpDescription,
                      .Parameters = Msg::HelpParameters,
                      .Unlisted = "command",
                      .Further = "command",
                      .IsHelp = true};
}>(RunHelp);

}  // namespace CommandLine
