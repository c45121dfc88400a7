#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "base/common/error.h"
#include "tests/cli/support/process.h"
#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Testing {

/// The path of a file of this build, such as "bin/halvcmd".
std::string GetBuiltFile(std::string_view name);

/// Runs the real program in a folder of its own, with a fake service as "localhost".
///
///     const auto run = Halvcmd("eject tape --tape=7 '--description=in the safe'");
///     EXPECT_THAT(run, Succeeded());
///     EXPECT_EQ(Work.GetMessages().at(0).Command, ...);
class CliTest : public testing::Test {
protected:
  CliTest();
  ~CliTest() override;
  /// Stops the service while all that its handlers use is still there.
  void TearDown() override { Service.Stop(); }

  /// The arguments are parted at blanks, except between single quotes, which are dropped.
  RunResult Halvcmd(std::string_view arguments, const Launch& launch = {}) const;
  /// The same for a test that acts while the program runs.
  Process Start(std::string_view arguments, const Launch& launch = {}) const;
  /// Runs the program until it first writes to its output or its errors, which have no room, and
  /// sets `listed` to what the process list shows of it then, once it has read its line: its
  /// arguments with a blank after each, or nothing where it ended without writing. Returns what it
  /// did.
  RunResult RunListed(std::string_view arguments, std::string& listed, Launch launch = {}) const;
  /// Runs each line with the fullest trace and a structured log, and returns, line by line, all
  /// that it showed: its output, its errors and its log. Each must end with `status`.
  std::vector<std::string> RunTraced(std::span<const std::string> lines, int status) const;
  /// Starts the program, holds the service's answer to `call` once `passing` of its calls have
  /// been answered, and interrupts the program with SIGINT while it waits on it: what the program
  /// did then. The service is left as it was, its freeze of the frame after taken back, which a
  /// program that ends without another frame would leave for the next one's greeting, and the
  /// held call done with, so that the test may run the program again at once.
  RunResult InterruptAt(Fake::MethodKey call, std::size_t passing, std::string_view arguments);

  /// The program's working folder and home.
  const TemporaryFolder Folder;

private:
  const ScopedVariable Home{"HOME", Folder.Path()};
  const ScopedVariable Socket{"HALVANE_SOCKET", Folder / "service.sock"};
  const ScopedVariable ObscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};

protected:
  Fake::FakeService Service;
  /// The rows of its reports.
  Fake::DataModel Model{Service};
  /// Its command messages and tasks. Each succeeds at once, unless the test says otherwise.
  Fake::Activities Work{Service, Model};
};

/// Status 0, and nothing on standard error.
testing::Matcher<const RunResult&> Succeeded();
/// Status 1, and an error chain that has this code and, anywhere, this text.
testing::Matcher<const RunResult&> FailedWith(Common::ErrorCode code, std::string_view text = {});

void PrintTo(const RunResult& run, std::ostream* out);

/// The first cell of each row of a raw listing, run together: the names that it shows.
std::string FirstCells(std::string_view rows);

/// The cell in place `column` (from 0) of each row of a raw listing, in order: what a script would
/// cut out of it to give back to another command.
std::vector<std::string> CellsOfColumn(std::string_view rows, std::size_t column);

}  // namespace Testing
