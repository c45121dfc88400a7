#include "base/common/format.h"
#include "command_shared/parsers/file_arguments.h"
#include "commands/shell/executors.h"
#include "commands/shell/report_failure.h"
#include "framework/addons_common/klt5_common_executor.h"
#include "framework/host_api/file_opener.h"
#include "framework/options/location_option.h"
#include "framework/options/option_checks.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/parse_command.h"
#include "framework/utils/secret_arguments.h"
#include "messages/command_utils.h"
#include "messages/shell_commands.h"

namespace CommandLine {
namespace {

using Common::Error;

/// Counts a command file as running, so that one that runs itself comes to an end.
class NestingLevel {
public:
  NestingLevel() {
    if (Depth == MaxDepth)
      throw Error(Code::CommandFilesTooDeep, Format(Msg::CommandFilesTooDeep, MaxDepth));
    ++Depth;
  }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
  ~NestingLevel() { --Depth; }

private:
  static constexpr unsigned MaxDepth = 16;
  static inline thread_local unsigned Depth = 0;
};

/// The lines or the arguments that `read` takes from the file of the command's --loc.
template <typename Read>
std::vector<std::u16string> ReadCommandFile(ExecutionContext& context, Read read) {
  OptionSource& source = context.GetOptions();
  CommonLocationOption location("loc", source);
  Consume(source, location);
  RequireNonEmpty(location, Code::MissingArgument);
  CheckUnusedOptions(source);
  const std::unique_ptr<i_file> file = context.GetFileOpener().OpenForReading(
      location.GetUri(), location.GetCredentials().value_or(Common::Credentials()));
  try {
    return read(*file);
  } catch (const Error& cause) {
    if (cause.GetCode() != Code::CannotReadFile)
      throw;
    throw Error(Code::CannotReadFile, Format(Msg::CannotOpenFile, MaskArgument(location.GetUri())))
        .SetNested(cause);
  }
}

void RunBatch(ExecutionContext& context) {
  const NestingLevel level;
  const std::vector<std::u16string> lines = ReadCommandFile(context, ReadArgumentLines);
  const auto errors = context.GetViewFactory().CreateErrorOutputView();
  for (const std::u16string& line : lines) {
    // A line of blanks, tabs or characters that show nothing is as empty as an empty line, which
    // a batch does not have, and is no call for help.
    if (IsBlank(line))
      continue;
    const Error result = RunCommandText(line, context);
    // Going on would run the rest of the file once more at each level.
    if (result.GetCode() == Code::CommandFilesTooDeep)
      throw result;
    ReportIfFailed(result, *errors);
  }
}

void RunFromXml(ExecutionContext& context) {
  const NestingLevel level;
  const std::vector<std::u16string> tokens = ReadCommandFile(context, LoadXmlFileArguments);
  RunCommandLine(tokens, context, ArgumentForm::Document).ThrowIfFailed();
}

}  // namespace

constexpr ExecutorEntry RunBatchExecutor = MakeExecutorEntry(
    {.Name = "KLT5RunBatchExecutor", .Words = {"run", "batch"}, .Hidden = true}, RunBatch);

constexpr ExecutorEntry RunFromXmlExecutor = MakeExecutorEntry(
    {.Name = "XmlConsoleExecutor", .Words = {"run", "from_xml"}, .Hidden = true}, RunFromXml);

}  // namespace CommandLine
