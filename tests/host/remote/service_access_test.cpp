#include "host/remote/service_access.h"

#include <fcntl.h>
#include <gmock/gmock.h>

#include "base/common/safe_close.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Host {
namespace {

using namespace CommandLine;
using Common::Error;
using Common::Guid;
using Fake::Activity;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Guid TaskId = Common::MakeGuid("7A5C0000-0000-0000-0000-000000000001");
constexpr Common::ErrorCode OutcomeUnknown = 0x1520022;

struct Settings final : EnvironmentOptions {
  bool IsProgressEnabled() const override { return false; }
  bool IsSilentMode() const override { return true; }
  bool IsRebootRequested() const override { return false; }
  bool IsAsync() const override { return Async; }
  ConnectionSettings GetConnectionSettings() const override { return {u"localhost"}; }
  ServiceKind GetServiceKind() const override { return ServiceKind::ManagedMachine; }
  LogSettings GetLogSettings() const override { return {}; }
  OutputFormat GetOutputFormat() const override { return {}; }
  std::u16string GetForceAnswer() const override { return {}; }
  std::optional<RetrySettings> GetRetrySettings() const override { return {}; }
  bool GetCreationFlag() const override { return true; }

  bool Async = false;
};

struct Recorder : JobExecutionHandlerBase {
  void OnStarted(const Guid& id) override { Add("started", id.Data4.back()); }
  void OnProgress(std::uint32_t percent) override { Add("progress", percent); }
  void OnResponse(const Por::Unit& response) override { Add("response", response.As<int>()); }
  void OnCompleted() override { Events.push_back("completed"); }

  void Add(const std::string& event, std::int64_t number) {
    Events.push_back(event + ' ' + std::to_string(number));
  }

  std::vector<std::string> Events;
};

class Remote : public testing::Test {
protected:
  Remote() { Service.ListenOnSocket(Folder / "socket"); }

  ServiceAccess Open(ServiceKind kind) {
    return {{kind, Environment.GetConnectionSettings()}, Environment, Screen, Line};
  }

  Error RunTask() {
    return Requests.RunTask(TaskId, TaskManagement::TaskManager::MakeRunNowRequest(TaskId, false),
                            Handler);
  }

  const Testing::TemporaryFolder Folder;
  const Testing::ScopedVariable Socket{"HALVANE_SOCKET", Folder / "socket"};
  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::Activities Work{Service, Model};

  const Common::Descriptor Output{open(Folder.Write("out", "").c_str(), O_WRONLY)};
  Console Screen{-1, Output.Get(), -1};
  const Common::ShownLine Line;
  Settings Environment;
  ServiceAccess Target = Open(ServiceKind::ManagedMachine);
  RequestTarget& Requests = Target.GetRequestTarget();
  Recorder Handler;
};

TEST_F(Remote, KnowsItsKindWithoutConnectingAndTriesALogonOnce) {
  const auto abilities = [&](ServiceKind kind) {
    const ServiceAccess access = Open(kind);
    return std::pair(access.IsCentralizedTarget(), access.AcceptsCentralizedVaults());
  };
  EXPECT_EQ(abilities(ServiceKind::ManagedMachine), std::pair(false, false));
  EXPECT_EQ(abilities(ServiceKind::ManagementServer), std::pair(true, true));
  EXPECT_EQ(abilities(ServiceKind::StorageNode), std::pair(false, true));
  EXPECT_THAT(Service.GetHellos(), IsEmpty());

  Service.RequireLogon(u"al", u"hunter2");
  EXPECT_ERROR(0xB90101, Target.GetAccessPoint());
  EXPECT_EQ(RunTask().GetCode(), 0xB90101u);
  EXPECT_EQ(Service.GetHellos().size(), 1u);
}

TEST_F(Remote, ReadsAWholeReportForAReaderThatQueriesOrFails) {
  constexpr int RowCount = 2500;
  for (int number = 0; number < RowCount; ++number)
    Model.Add(Por::Unit(Por::Composite{{"Number", number}}).AddTrait("Is", u"Row"));
  const auto read = [&](const ReportAccess::RowReader& reader) {
    return Target.GetReportAccess().ReadReport(Dml::MakeTypeViewSpec(u"Row"), reader);
  };

  int seen = 0;
  EXPECT_FALSE(read([&](const Por::Unit& row) {
    EXPECT_EQ(row.Get<int>("Number"), seen++);
    EXPECT_EQ(Target.GetOwnerId(), Fake::Activities::OwnerId);
  }));
  EXPECT_EQ(seen, RowCount);
  EXPECT_EQ(Model.GetSpecs().size(), 2u);

  seen = 0;
  EXPECT_EQ(read([&](const Por::Unit&) { throw Error(0x1A3 + seen++); }).GetCode(), 0x1A3u);
  EXPECT_EQ(seen, 1);
}

TEST_F(Remote, HasNoOwnerUnlessTheServiceNamesOne) {
  Model.Answer([](const Dml::ViewSpec&) { return Fake::DataModel::Script(); });
  EXPECT_ERROR(0x1520020, Target.GetOwnerId());
}

TEST_F(Remote, ACallCompletesOnlyOnSuccess) {
  const auto remove = [&] {
    return Requests.Execute(TaskManagement::TaskManager::MakeRemoveRequest(TaskId), Handler);
  };
  Service.Fail(TaskManagement::TaskManager::Remove, 0x1A3);
  EXPECT_EQ(remove().GetCode(), 0x1A3u);
  EXPECT_THAT(Handler.Events, IsEmpty());

  Service.Succeed(TaskManagement::TaskManager::Remove);
  EXPECT_FALSE(remove());
  EXPECT_THAT(Handler.Events, ElementsAre("completed"));
}

TEST_F(Remote, AsyncLeavesAMessageRunningButNotAPreparatoryOne) {
  Environment.Async = true;
  Work.OnEach([](Activity& activity) { activity.Succeed(42); });

  EXPECT_FALSE(Requests.ExecutePreparatoryMessage({}, Handler));
  EXPECT_FALSE(Requests.ExecuteCommandMessage({}, Handler));
  EXPECT_FALSE(RunTask());

  // The step is followed to its end, which is not reported: the ids alone go to the output.
  EXPECT_THAT(Handler.Events, ElementsAre("started 1", "progress 100", "response 42"));
  EXPECT_EQ(Folder.Read("out"),
            "AC000000-0000-0000-0000-000000000002\nAC000000-0000-0000-0000-000000000003\n");
}

TEST_F(Remote, AnErrorOfTheHandlerIsTheOutcome) {
  Work.OnEach([](Activity& activity) { activity.Succeed(u"no number"); });
  EXPECT_TRUE(Requests.ExecuteCommandMessage({}, Handler));
  EXPECT_THAT(Handler.Events, ElementsAre("started 1", "progress 100"));
}

TEST_F(Remote, FollowsTheNewRunOfATaskAndNoOther) {
  Work.Add(TaskId).Succeed();
  Work.Add(TaskId);
  Work.On(TaskId, [&](Activity& activity) {
    Work.Add(Common::CreateGuid()).Succeed();
    activity.Fail(0x1A3);
  });
  EXPECT_EQ(RunTask().GetCode(), 0x1A3u);
  EXPECT_THAT(Handler.Events, ElementsAre("started 3"));

  Work.On(TaskId, [&](Activity&) { Work.Add(TaskId).Succeed(); });
  EXPECT_EQ(RunTask().GetCode(), OutcomeUnknown);

  Service.Succeed(TaskManagement::TaskManager::RunNow);
  EXPECT_EQ(RunTask().GetCode(), OutcomeUnknown);
}

TEST_F(Remote, ARunOfAnotherTaskIsRefusedBeforeTheTaskIsStarted) {
  const Guid other = Common::MakeGuid("7A5C0000-0000-0000-0000-000000000009");
  Model.Answer([other](const Dml::ViewSpec&) -> std::optional<Fake::DataModel::Script> {
    Por::Unit row = Por::Composite{{"ID", Fake::Activities::IdOf(4)},
                                   {"State", 5u},
                                   {"Details", Por::Composite{{"TaskId", other}}}};
    row.AddTrait(Por::TraitName::Is, u"Tol::History::Plain::Activity");
    return Fake::DataModel::Script{.Rows = {std::move(row)}};
  });

  const Error outcome = RunTask();
  EXPECT_EQ(outcome.GetCode(), 0x1520025u);
  EXPECT_EQ(outcome.GetText(),
            u"Asked for the runs of task 7A5C0000-0000-0000-0000-000000000001, the service shows "
            u"activity AC000000-0000-0000-0000-000000000004 of task "
            u"7A5C0000-0000-0000-0000-000000000009.");
  EXPECT_THAT(Service.GetCalls(TaskManagement::TaskManager::RunNow), IsEmpty());
}

TEST_F(Remote, WaitsForAnActivityOfEitherKindOfView) {
  struct Finisher final : Recorder {
    explicit Finisher(Activity activity) : Followed(std::move(activity)) {}
    void OnStartTime(std::int64_t time) override {
      Add("time", time);
      Followed.Progress(30);
      Followed.Succeed();
    }
    Activity Followed;
  };
  Environment.Async = true;

  for (const auto version :
       {Fake::DataModel::Version::Standalone, Fake::DataModel::Version::Channels}) {
    Activity activity(Fake::DataModel(Service, version), Fake::Activities::IdOf(7));
    activity.Change([](Por::Unit& row) { row.Set("Period.StartTime", std::int64_t{1234}); });
    ServiceAccess access = Open(ServiceKind::ManagedMachine);
    Finisher handler(activity);

    EXPECT_FALSE(access.GetRequestTarget().WaitForObject(activity.GetId(), handler));
    EXPECT_THAT(handler.Events,
                ElementsAre("started 7", "time 1234", "progress 30", "progress 100", "completed"));
    EXPECT_EQ(access.GetRequestTarget().WaitForObject(TaskId, handler).GetCode(), 0x1520021u);
  }
}

}  // namespace
}  // namespace Host
