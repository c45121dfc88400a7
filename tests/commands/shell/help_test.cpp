/*
 * Asks help about the words "delete tape" while a second command's last word merely starts with
 * "tape", then checks the text on standard output and that the run's outcome converts to false.
 */
#include <gmock/gmock.h>

#include "command_shared/parsers/klt5_options_parser_factory.h"
#include "commands/shell/executors.h"
#include "framework/addons_common/klt5_common_executor.h"
#include "host/runner/runner.h"
#include "tests/support/command_line/given_addons.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"

namespace CommandLine {
namespace {

void Idle(ExecutionContext&) {}

constexpr ExecutorEntry Longer = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "Longer", .Words = {"delete", "tape_pool"}};
}>(Idle);
constexpr ExecutorEntry Exact = MakeExecutorEntry<[] {
  return ExecutorInfo{.Name = "Exact", .Words = {"delete", "tape"}};
}>(Idle);

TEST(Help, FindsTheExactCommandBehindALongerOne) {
  KLT5OptionsParserFactory options;
  KLT5CommonExecutor longer(Longer);
  KLT5CommonExecutor exact(Exact);
  KLT5CommonExecutor help(HelpExecutor);
  Testing::GivenAddons addons;
  // The longer command is listed ahead of the exact one, so a search content with the first word
  // that starts with "tape" would meet "tape_pool".
  addons.All = {&options, &longer, &exact, &help};

  // Capturing redirects the process's own output descriptor, which the console writes to, so it
  // has to begin before the run.
  testing::internal::CaptureStdout();
  Host::Console console(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
  const auto outcome = Host::Runner(addons, console).Run(Testing::ParseLine("help delete tape"));

  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Halvane Corvath Command-Line Tool\n");
  EXPECT_FALSE(outcome) << outcome;
}

}  // namespace
}  // namespace CommandLine
