/*
 * Starts the built program against the fake service and gathers what it did. A line of arguments
 * is cut into words, a Process runs them in the test's folder, and Wait returns the RunResult that
 * the matchers at the end judge. The program finds the service by the socket that the fixture
 * opens before a test begins. The remaining helpers stop a run at a chosen moment, or take cells
 * out of its listings.
 */
#include "tests/cli/support/cli_test.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/common/number_text.h"
#include "tests/support/fake_service/server/awaiting.h"

namespace Testing {
namespace {

using testing::AllOf;
using testing::Field;

// The words "eject tape '--description=in the safe'" become three arguments after the program's
// path, the last with its blanks and without its quotes.
std::vector<std::string> MakeCommandLine(std::string_view arguments) {
  std::vector<std::string> words{GetBuiltFile("bin/halvcmd")};
  bool inWord = false;
  bool quoted = false;
  for (const char symbol : arguments) {
    if (symbol == ' ' && !quoted) {
      inWord = false;
      continue;
    }
    // Any symbol but a parting blank opens a word, a quote too, so '' gives an empty argument,
    // while several blanks in a row give none.
    if (!std::exchange(inWord, true))
      words.emplace_back();
    if (symbol == '\'')
      quoted = !quoted;
    else
      words.back() += symbol;
  }
  return words;
}

}  // namespace

// Goes up from the running test's own file, not from the working folder: a test at /build/tests/x
// finds /build/bin/halvcmd.
std::string GetBuiltFile(std::string_view name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name;
}

CliTest::CliTest() {
  // The same path that the fixture puts into HALVANE_SOCKET.
  Service.ListenOnSocket(Folder / "service.sock");
  // What the service awaits of the program can no longer come once the program has ended.
  Fake::SetClientsEnded(EveryProcessHasEnded);
}

CliTest::~CliTest() {
  Fake::SetClientsEnded({});
}

RunResult CliTest::Halvcmd(std::string_view arguments, const Launch& launch) const {
  return Start(arguments, launch).Wait();
}

Process CliTest::Start(std::string_view arguments, const Launch& launch) const {
  return Process(MakeCommandLine(arguments), Folder.Path(), launch);
}

RunResult CliTest::RunListed(std::string_view arguments, std::string& listed, Launch launch) const {
  // Without room the first write blocks, which holds the program still while its entry in the
  // process list is read.
  launch.OutputRoom = 0;
  launch.ErrorRoom = 0;
  Process process = Start(arguments, launch);
  listed.clear();
  if (process.AwaitStuckWrite()) {
    std::ifstream list("/proc/" + std::to_string(process.GetId()) + "/cmdline");
    listed.assign(std::istreambuf_iterator<char>(list), {});
    // The kernel ends each argument with a null character.
    std::ranges::replace(listed, '\0', ' ');
  }
  // Wait empties the pipes, which lets the blocked write go on.
  return process.Wait();
}

RunResult CliTest::InterruptAt(Fake::MethodKey call, std::size_t passing,
                               std::string_view arguments) {
  // Earlier runs may have made this call too. With 3 before and 2 passing, the sixth is the one
  // held.
  const std::size_t before = Service.CountCalls(call);
  Service.Hold(call, passing);
  auto process = Start(arguments);
  Service.AwaitCalls(call, before + passing + 1);
  Service.MisbehaveAtFrame(Service.CountFrames(), Fake::Fault::Freeze);
  process.Signal(SIGINT);
  RunResult run = process.Wait();
  // Only after the program has ended, so that no late answer can reach it.
  Service.DisarmFrames();
  Service.Release(call);
  // On a loaded machine the held call's thread may come to its handler only now, as the test's
  // next run begins: its handler would then act on what that run meets, such as the turn of the
  // service's choices, and its answer take the frame that that run's freeze is armed for.
  Service.AwaitAnswered(call);
  return run;
}

std::vector<std::string> CliTest::RunTraced(std::span<const std::string> lines, int status) const {
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  std::vector<std::string> told;
  for (const std::string& line : lines) {
    // Emptied each time, so that a line's text holds its own log alone.
    Folder.Write("log", "");
    const RunResult run = Halvcmd(line + " --log=log --log_format=structured", traced);
    EXPECT_EQ(run.Status, status) << line << '\n' << run.Err;
    told.push_back(run.Out + run.Err + Folder.Read("log"));
  }
  return told;
}

std::string FirstCells(std::string_view rows) {
  std::string cells;
  while (!rows.empty()) {
    // A last row without a line break ends where the text does.
    const std::size_t end = std::min(rows.find('\n'), rows.size());
    const std::string_view row = rows.substr(0, end);
    cells += row.substr(0, row.find('\t'));
    rows.remove_prefix(std::min(end + 1, rows.size()));
  }
  return cells;
}

std::vector<std::string> CellsOfColumn(std::string_view rows, std::size_t column) {
  std::vector<std::string> cells;
  while (!rows.empty()) {
    const std::size_t end = std::min(rows.find('\n'), rows.size());
    std::string_view row = rows.substr(0, end);
    // A row with too few cells gives its last one: once no tab is left, npos + 1 wraps to 0 and
    // nothing more is removed.
    for (std::size_t skipped = 0; skipped < column; ++skipped)
      row.remove_prefix(std::min(row.find('\t') + 1, row.size()));
    cells.emplace_back(row.substr(0, row.find('\t')));
    rows.remove_prefix(std::min(end + 1, rows.size()));
  }
  return cells;
}

testing::Matcher<const RunResult&> Succeeded() {
  return AllOf(Field("Status", &RunResult::Status, 0), Field("Err", &RunResult::Err, ""));
}

testing::Matcher<const RunResult&> FailedWith(Common::ErrorCode code, std::string_view text) {
  // The blank before and the colon or line break after keep the code from matching inside a longer
  // number.
  const std::string codePattern = ' ' + Common::Narrow(Common::ToHexText(code)) + "[:\n]";
  return AllOf(Field("Status", &RunResult::Status, 1),
               Field("Err", &RunResult::Err, testing::ContainsRegex(codePattern)),
               Field("Err", &RunResult::Err, testing::HasSubstr(std::string(text))));
}

// GoogleTest finds this by its name and namespace, and prints a run with it when a matcher fails.
void PrintTo(const RunResult& run, std::ostream* out) {
  *out << "status " << run.Status << "\n--- out\n" << run.Out << "--- err\n" << run.Err;
}

}  // namespace Testing
