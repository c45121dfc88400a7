#include "commands/shell/executors.h"
#include "commands/shell/history.h"
#include "commands/shell/report_failure.h"
#include "framework/addons_common/klt5_common_executor.h"
#include "framework/utils/known_option_names.h"
#include "framework/utils/parse_command.h"
#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Prompt = u"#";
constexpr std::string_view HistoryKey = "history";

bool IsExitWord(std::u16string_view line) {
  return Utils::EqualsIgnoreCase(line, u"quit") || Utils::EqualsIgnoreCase(line, u"exit");
}

void RunConsole(ExecutionContext& context) {
  ViewFactory& views = context.GetViewFactory();
  const auto errors = views.CreateErrorOutputView();
  const auto input = views.CreateLineInput();
  const auto output = views.CreateTextView();
  const auto history = GetHistory(context.GetStateStore(), HistoryKey);

  while (true) {
    output->Write(Prompt);
    std::optional<std::u16string> line = input->ReadLine();
    // Kept before the line is read as a command: an option that no command takes is a secret.
    if (line && history) {
      const Core::AddonSource& addons = context.GetAddonSource();
      history->Append(
          *line, KnownOptionNames(Por::Unit(), addons),
          [&](std::span<const std::u16string> words) { return CountCommandWords(words, addons); });
    }
    if (!line || IsExitWord(*line))
      return;
    ReportIfFailed(RunTypedCommandText(std::move(*line), context), *errors);
  }
}

}  // namespace

constexpr ExecutorEntry ConsoleExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "KLT5ConsoleExecutor", .Words = {"console"}, .Hidden = true};
}>(RunConsole);

}  // namespace CommandLine
