#include "commands/shell/executors.h"
#include "commands/shell/history.h"
#include "commands/shell/report_failure.h"
#include "framework/addons_common/klt5_common_executor.h"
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
    output->Write(OwnText(Prompt));
    std::optional<std::u16string> line = input->ReadLine();
    if (!line)
      return;
    if (IsExitWord(*line)) {
      if (history)
        history->Append(*line);
      return;
    }
    // Kept as the parser placed its words; a line that it refuses, by the rule of a line that no
    // command has read.
    const std::optional<std::u16string> typed = history ? line : std::nullopt;
    bool kept = false;
    const auto keep = [&](const Por::Unit& command) {
      if (history)
        history->Append(*typed, command);
      kept = true;
    };
    try {
      ReportIfFailed(RunTypedCommandText(std::move(*line), context, keep), *errors);
    } catch (...) {
      if (history && !kept)
        history->Append(*typed);
      throw;
    }
  }
}

}  // namespace

constexpr ExecutorEntry ConsoleExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "KLT5ConsoleExecutor", .Words = {"console"}, .Hidden = true};
}>(RunConsole);

}  // namespace CommandLine
