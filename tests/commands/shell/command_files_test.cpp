#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "command_shared/parsers/klt5_options_parser_factory.h"
#include "commands/shell/executors.h"
#include "framework/addons_common/klt5_common_executor.h"
#include "framework/utils/secret_arguments.h"
#include "host/runner/runner.h"
#include "tests/support/command_line/given_addons.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"
#include "tests/support/temporary_folder.h"

namespace CommandLine {
namespace {

// The file that an option names is quoted as that option shows its value, by the option alone:
// the line of the run here keeps nothing back of its own, as the run's line would keep back the
// same password again.
TEST(CommandFiles, AreQuotedAsTheOptionThatNamedThemShowsThem) {
  KLT5OptionsParserFactory options;
  KLT5CommonExecutor batch(RunBatchExecutor);
  Testing::GivenAddons addons;
  addons.All = {&options, &batch};
  Host::Console console(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  const Testing::TemporaryFolder folder;
  const std::string typed = folder / "nodir/x--password=pw";
  const std::string refusal = "Failed to open '" + folder / "nodir/x--password=*" + "'.";
  const std::string empty = folder.Write("empty.txt", "");

  for (const std::string& line :
       {"run batch --loc=" + typed, "run batch --loc=" + empty + " --log=" + typed}) {
    Por::Unit command = Testing::ParseLine(line);
    std::ignore = TakeShownLine(command);
    const Common::Error outcome = Host::Runner(addons, console).Run(std::move(command));
    EXPECT_EQ(outcome.GetCode(), 0x1520012u) << line << '\n' << outcome;
    EXPECT_EQ(Common::Utf16ToUtf8(outcome.GetText()), refusal) << line;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(outcome, {})),
                testing::Not(testing::HasSubstr("=pw")))
        << line;
  }
}

}  // namespace
}  // namespace CommandLine
