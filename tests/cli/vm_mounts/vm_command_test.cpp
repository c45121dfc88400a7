#include "tests/cli/vm_mounts/vm_command_test.h"

namespace Testing {

using testing::MatchesRegex;

std::vector<Tol::CommandMessage> VmCommandTest::MessagesOf(const Common::Guid& command) const {
  std::vector<Tol::CommandMessage> messages;
  std::ranges::copy_if(Work.GetMessages(), std::back_inserter(messages),
                       [&command](const auto& message) { return message.Command == command; });
  return messages;
}

Por::Unit VmCommandTest::SentBy(const std::string& line, const Common::Guid& command) {
  const std::size_t before = MessagesOf(command).size();
  const RunResult run = Halvcmd(line);
  EXPECT_THAT(run, Succeeded()) << line;
  EXPECT_THAT(run.Out, MatchesRegex("\nTotal time: ..:..:..\n")) << line;
  const auto messages = MessagesOf(command);
  EXPECT_EQ(messages.size(), before + 1) << line;
  return messages.size() == before + 1 ? *messages.back().Argument : Por::Composite();
}

}  // namespace Testing
