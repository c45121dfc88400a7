#include "interfaces/task.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using Common::Error;
using Common::Guid;
using TaskManagement::TaskManager::Remove;
using TaskManagement::TaskManager::RunNow;
using TaskManagement::TaskManager::Stop;
using testing::IsEmpty;

const std::string Id = "AC000000-0000-0000-0000-0000000000B7";
/// The same task, as written out by hand.
constexpr Guid Task{0xAC000000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xB7}};

class TaskCommands : public CliTest {
protected:
  TaskCommands() {
    Service.Succeed(Stop);
    Service.Succeed(Remove);
  }

  bool NothingSent() {
    return Service.GetCalls(RunNow).empty() && Service.GetCalls(Stop).empty() &&
           Service.GetCalls(Remove).empty();
  }
};

TEST_F(TaskCommands, SendOneRequestToTheTaskManager) {
  EXPECT_THAT(Halvcmd("run task --id=" + Id), Succeeded());
  EXPECT_THAT(Halvcmd("stop task --id=ac000000-0000-0000-0000-0000000000b7"), Succeeded());
  EXPECT_THAT(Halvcmd("delete task --id=" + Id), Succeeded());

  // A busy task runs once it is free; a running one is stopped, not only one that waits.
  EXPECT_EQ(Service.GetCalls(RunNow), std::vector{std::tuple(Task, true)});
  EXPECT_EQ(Service.GetCalls(Stop), std::vector{std::tuple(Task, false)});
  EXPECT_EQ(Service.GetCalls(Remove), std::vector{std::tuple(Task)});
}

TEST_F(TaskCommands, EndWithTheTaskManagersAnswer) {
  Work.NeverEnd();  // The task that it starts is not followed.
  EXPECT_THAT(Halvcmd("run task --id=" + Id), Succeeded());

  const Error refused(0x1A3, u"A task of a plan goes with its plan.");
  Service.Fail(RunNow, 0x40011);
  Service.Fail(Stop, 0x40011);
  Service.Fail(Remove, refused);
  EXPECT_THAT(Halvcmd("run task --id=" + Id), FailedWith(0x40011));
  EXPECT_THAT(Halvcmd("stop task --id=" + Id), FailedWith(0x40011));
  EXPECT_THAT(Halvcmd("delete task --id=" + Id),
              FailedWith(0x1A3, "A task of a plan goes with its plan."));
}

TEST_F(TaskCommands, RefuseAMissingOrMalformedIdAndSendNothing) {
  for (const std::string command : {"run task", "stop task", "delete task"}) {
    EXPECT_THAT(Halvcmd(command), FailedWith(0x1510026, "The ID is not defined.")) << command;
    // Read leniently, these would name the all-zero task, or task 0xAC000000.
    for (const std::string& id : {std::string("nightly"), std::string("AC000000"), Id + "0"})
      EXPECT_THAT(Halvcmd(command + " --id=" + id), FailedWith(0x1512020, "'id'")) << id;
    EXPECT_THAT(Halvcmd(command + " --id=" + Id + " --colour=red"),
                FailedWith(0x1510050, "colour"));
  }
  EXPECT_TRUE(NothingSent());
  EXPECT_THAT(Work.GetControls(), IsEmpty());
}

TEST_F(TaskCommands, TakeTheIdThatListTasksShowsForEachTask) {
  // Two tasks of one name; an id of letters, which the listing writes in capitals.
  const Guid ids[] = {
      Fake::Activities::IdOf(0x7),
      Fake::Activities::IdOf(0x8),
      {0xABCDEF01, 0xABCD, 0xEF01, {0xAB, 0xCD, 0xEF, 0x01, 0xAB, 0xCD, 0xEF, 0x01}}};
  for (const Guid& id : ids) {
    Por::Unit task =
        Por::Composite{{"TaskObject", Por::Composite{{"ID", id}, {"Name", u"nightly"}}}};
    Model.Add(task.AddTrait("Is", u"TaskManagement::DeployedTask"));
  }
  const auto listed = Halvcmd("list tasks --output=raw");
  ASSERT_THAT(listed, Succeeded());
  const std::vector<std::string> shown = CellsOfColumn(listed.Out, 6);
  ASSERT_EQ(shown.size(), std::size(ids));

  std::vector<std::tuple<Guid, bool>> runs;
  std::vector<std::tuple<Guid, bool>> stops;
  std::vector<std::tuple<Guid>> removals;
  for (std::size_t row = 0; row < shown.size(); ++row) {
    SCOPED_TRACE(shown[row]);
    EXPECT_THAT(Halvcmd("run task --id=" + shown[row]), Succeeded());
    EXPECT_THAT(Halvcmd("stop task --id=" + shown[row]), Succeeded());
    EXPECT_THAT(Halvcmd("delete task --id=" + shown[row]), Succeeded());
    runs.emplace_back(ids[row], true);
    stops.emplace_back(ids[row], false);
    removals.emplace_back(ids[row]);
  }
  EXPECT_EQ(Service.GetCalls(RunNow), runs);
  EXPECT_EQ(Service.GetCalls(Stop), stops);
  EXPECT_EQ(Service.GetCalls(Remove), removals);
}

}  // namespace
}  // namespace Testing
