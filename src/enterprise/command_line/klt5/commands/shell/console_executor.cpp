#include "enterprise/command_line/addons_common/klt5_common_executor.h"
#include "enterprise/command_line/klt5/commands/shell/executors.h"
#include "enterprise/command_line/klt5/commands/shell/history.h"
#include "enterprise/command_line/klt5/commands/shell/report_failure.h"
#include "enterprise/command_line/utils/parse_command.h"
#include "enterprise/command_line/utils/string_utils.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Prompt = u"#";
constexpr std::string_view HistoryKey = "history";

bool IsExitWord(std::u16string_view line) {
  return Utils::EqualsIgnoreCase(line, u"quit") || Utils::EqualsIgnoreCase(line, u"exit");
}

class ConsoleExecutor final : public KLT5CommonExecutor {
public:
  ConsoleExecutor()
    : KLT5CommonExecutor({.Name = "KLT5ConsoleExecutor", .Words = {"console"}, .Hidden = true}) {}

private:
  void Execute(ExecutionContext& context) const override {
    ViewFactory& views = context.GetViewFactory();
    const auto errors = views.CreateErrorOutputView();
    const auto input = views.CreateLineInput();
    const auto output = views.CreateTextView();
    const auto history = GetHistory(context.GetStateStore(), HistoryKey);

    while (true) {
      output->Write(Prompt);
      const std::optional<std::u16string> line = input->ReadLine();
      if (line && history)
        history->Append(*line);
      if (!line || IsExitWord(*line))
        return;
      ReportIfFailed(RunCommandText(*line, context), *errors);
    }
  }
};

}  // namespace

std::unique_ptr<Core::Addon> CreateConsoleExecutor() {
  return std::make_unique<ConsoleExecutor>();
}

}  // namespace CommandLine
