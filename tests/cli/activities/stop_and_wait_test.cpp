// An activity that one command leaves running, as later commands see it.

#include <csignal>

#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"

namespace Testing {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

// Each test begins with an eject activity that one command started and did not wait for. The tests
// then reach that activity only through its id, from new commands, as a user would from another
// shell.
class LeftRunning : public WithTapes {
protected:
  void SetUp() override {
    // Set before the command runs, so that the activity cannot finish on its own; it ends when a
    // test calls Succeed() or stops it.
    Work.NeverEnd();
    const auto run = Halvcmd("eject tape --tape=T7 --async");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // Id.
    ASSERT_THAT(run, Succeeded());
    // The id is the first line of the output; without a line break, find() gives npos and the
    // whole output is taken.
    Id = run.Out.substr(0, run.Out.find('\n'));
  }

  // Filtering by id as well as state leaves at most this activity's row, so an empty result means
  // that it is not in that state.
  std::string List(const std::string& state) const {
    return Halvcmd("list activities --output=raw --filter_state=" + state + " --filter_guid=" + Id)
        .Out;
  }

  std::string Id;
};

TEST_F(LeftRunning, IsListedAndWaitedForUntilItSucceeds) {
  EXPECT_THAT(List("running"), HasSubstr(Id));
  auto waiting = Start("wait object --id=" + Id);
  // The waiter runs alongside the test. Ending the activity only once it is followed proves that
  // the waiter sees the end happen, rather than finding it already past.
  Work.AwaitFollowed().Succeed();

  const auto run = waiting.Wait();
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, HasSubstr("Total time: "));
  EXPECT_EQ(List("running"), "");
  EXPECT_THAT(List("completed"), EndsWith("\tSucceeded\n"));
  EXPECT_THAT(Halvcmd("wait object --id=" + Id), Succeeded());
}

TEST_F(LeftRunning, FailsItsWaiterWhenItIsStopped) {
  auto waiting = Start("wait object --async --id=" + Id);
  Work.AwaitFollowed();

  EXPECT_THAT(Halvcmd("stop activity --id=" + Id), Succeeded());

  EXPECT_THAT(waiting.Wait(), FailedWith(Fake::Activities::StoppedCode));
  EXPECT_THAT(List("completed"), EndsWith("\tFailed\n"));
  const auto controls = Work.GetControls();
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(Common::GuidToString(controls[0].Subject), Id);
  EXPECT_EQ(controls[0].Operation.Action, 1u);
  EXPECT_FALSE(controls[0].Operation.Solution);
  EXPECT_TRUE(controls[0].TargetMachine.IsNull());
}

TEST_F(LeftRunning, IsNotUndoneByAStopThatComesAfterItsEnd) {
  auto waiting = Start("wait object --id=" + Id);
  Work.AwaitFollowed().Succeed();
  EXPECT_THAT(waiting.Wait(), Succeeded());

  EXPECT_THAT(Halvcmd("stop activity --id=" + Id), Succeeded());
  // The late stop does reach the service, which records it; the activity still keeps its success.
  EXPECT_THAT(Work.GetControls(), testing::SizeIs(1));
  EXPECT_THAT(Halvcmd("wait object --id=" + Id), Succeeded());
  EXPECT_THAT(List("completed"), EndsWith("\tSucceeded\n"));
}

TEST_F(LeftRunning, TheIdThatItsRowShowsStopsAndAwaitsIt) {
  const auto second = Halvcmd("eject tape --tape=T8 --async");
  ASSERT_THAT(second, Succeeded());
  const std::string ids[] = {Id, second.Out.substr(0, second.Out.find('\n'))};
  const auto listed = Halvcmd("list activities --output=raw --filter_state=running");
  ASSERT_THAT(listed, Succeeded());
  // Columns count from zero, so 7 is the eighth cell of each row.
  const std::vector<std::string> shown = CellsOfColumn(listed.Out, 7);
  EXPECT_THAT(shown, testing::UnorderedElementsAreArray(ids));

  for (std::size_t row = 0; row < shown.size(); ++row) {
    SCOPED_TRACE(shown[row]);
    EXPECT_THAT(Halvcmd("stop activity --id=" + shown[row]), Succeeded());
    const auto controls = Work.GetControls();
    // Controls add up over the loop: one after the first stop, two after the second, the newest
    // last.
    ASSERT_EQ(controls.size(), row + 1);
    EXPECT_EQ(Common::GuidToString(controls.back().Subject), shown[row]);
    // Stopped, not unknown: the waiter finds the same activity.
    EXPECT_THAT(Halvcmd("wait object --id=" + shown[row]),
                FailedWith(Fake::Activities::StoppedCode));
  }
}

TEST_F(LeftRunning, GoesOnWhenItsWaiterIsInterrupted) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    auto waiting = Start("wait object --progress=on --id=" + Id);
    // Signalling only after this output interrupts a wait under way, not a process still starting.
    waiting.AwaitOutput("has started");
    waiting.Signal(signal);

    const auto run = waiting.Wait();
    // SIGINT, which is 2, gives 130; SIGTERM, 15, gives 143.
    EXPECT_EQ(run.Status, 128 + signal);
    EXPECT_THAT(run.Err, HasSubstr("Interrupted. Activity " + Id + " has been left running."));
  }
  EXPECT_THAT(Work.GetControls(), IsEmpty());
  EXPECT_THAT(List("running"), HasSubstr(Id));

  auto waiting = Start("wait object --id=" + Id);
  Work.AwaitFollowed().Succeed();
  EXPECT_THAT(waiting.Wait(), Succeeded());
}

using ActivityId = CliTest;

TEST_F(ActivityId, MustBeGivenAndWellFormed) {
  for (const std::string command : {"stop activity", "wait object"}) {
    EXPECT_THAT(Halvcmd(command), FailedWith(0x1510026, "The ID is not defined."));
    EXPECT_THAT(Halvcmd(command + " --id=AC000000"), FailedWith(0x1512020, "'id'"));
  }
  // Both commands refuse a missing or malformed id before any control or query goes out.
  EXPECT_THAT(Work.GetControls(), IsEmpty());
  EXPECT_THAT(Model.GetSpecs(), IsEmpty());
}

TEST_F(ActivityId, MustBeKnownToTheService) {
  const std::string id = "AC000000-0000-0000-0000-0000000000FF";
  EXPECT_THAT(Halvcmd("stop activity --id=" + id), FailedWith(0x40011));
  EXPECT_THAT(Halvcmd("wait object --id=" + id), FailedWith(0x1520021, id));
}

}  // namespace
}  // namespace Testing
