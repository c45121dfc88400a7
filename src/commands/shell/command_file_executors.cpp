#include <utility>

#include "base/common/format.h"
#include "command_shared/parsers/file_arguments.h"
#include "commands/shell/executors.h"
#include "commands/shell/report_failure.h"
#include "framework/addons_common/klt5_common_executor.h"
#include "framework/host_api/file_opener.h"
#include "framework/options/location_option.h"
#include "framework/options/option_checks.h"
#include "framework/utils/parse_command.h"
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
auto ReadCommandFile(ExecutionContext& context, Read read) {
  OptionSource& source = context.GetOptions();
  CommonLocationOption location("loc", source);
  Consume(source, location);
  RequireNonEmpty(location, Code::MissingArgument);
  CheckUnusedOptions(source);
  const std::u16string name = location.ShownValue();
  const std::unique_ptr<i_file> file = context.GetFileOpener().OpenForReading(
      {location.GetUri(), name}, location.GetCredentials().value_or(Common::Credentials()));
  try {
    return read(*file);
  } catch (const Error& cause) {
    // A line that is refused is no failure to open the file: the error names the file, and its
    // cause the line.
    if (cause.GetCode() == Code::InvalidFormat)
      throw Error(Code::InvalidFormat, Format(Msg::BatchLineRefused, name)).SetNested(cause);
    if (cause.GetCode() != Code::CannotReadFile)
      throw;
    throw Error(Code::CannotReadFile, Format(Msg::CannotOpenFile, name)).SetNested(cause);
  }
}

void RunBatch(ExecutionContext& context) {
  const NestingLevel level;
  // Every line is read before the first runs: a line that cannot be read ends the batch before
  // anything is done, wherever it stands.
  std::vector<std::vector<std::u16string>> lines = ReadCommandFile(context, LoadCommandLines);
  const auto errors = context.GetViewFactory().CreateErrorOutputView();
  for (std::vector<std::u16string>& line : lines) {
    // Its texts go into the command, and are let go as it is done with them.
    const Error result = RunCommandLine(std::exchange(line, {}), context, ArgumentForm::Line);
    // Going on would run the rest of the file once more at each level.
    if (result.GetCode() == Code::CommandFilesTooDeep)
      throw result;
    ReportIfFailed(result, *errors);
  }
}

void RunFromXml(ExecutionContext& context) {
  const NestingLevel level;
  std::vector<std::u16string> tokens = ReadCommandFile(context, LoadXmlFileArguments);
  RunCommandLine(std::move(tokens), context, ArgumentForm::Document).ThrowIfFailed();
}

}  // namespace

constexpr ExecutorEntry RunBatchExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "KLT5RunBatchExecutor", .Words = {"run", "batch"}, .Hidden = true};
}>(RunBatch);

constexpr ExecutorEntry RunFromXmlExecutor = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "XmlConsoleExecutor", .Words = {"run", "from_xml"}, .Hidden = true};
}>(RunFromXml);

}  // namespace CommandLine
