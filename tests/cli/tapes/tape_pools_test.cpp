// The commands that make, change and delete tape pools, and move tapes between them.

#include <csignal>
#include <mutex>
#include <optional>
#include <sstream>

#include "interfaces/dml_view.h"
#include "interfaces/message_processor.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/cli/tapes/sent_plans.h"

namespace Testing {
namespace {

using Common::Error;
using Common::MakeGuid;
using Por::Composite;
using Por::Unit;
using testing::IsEmpty;
using testing::SizeIs;

constexpr Common::Guid CreateId = MakeGuid("88587913-0B5B-4e84-AB6D-B0F6A96F5822");
constexpr Common::Guid MoveId = MakeGuid("0AE17B52-62C0-4847-8B8C-87594DB2D672");
constexpr Common::Guid RemoveId = MakeGuid("C3996963-FC90-4d51-9BD3-6A1B37245171");
constexpr Common::Guid SettingsId = MakeGuid("85738CA3-A603-45df-ADA7-1CD8E5A8FD26");
constexpr Common::Guid RenameId = MakeGuid("ADBBF8CD-F108-469b-BC5C-6EF2E81C380B");

Unit Rule(std::uint32_t count, const char16_t* pool) {
  return Record(u"MediaMovingRule", {{"MaxCountCondition", count}, {"PoolID", pool}});
}

Unit Settings(bool replenishable, const char16_t* full, Unit rewrite, Unit backup) {
  return Plan(
      u"PoolSettings",
      {{"Replenishable", replenishable},
       {"MediaRules", Record(u"MediaMovingRules", {{"PoolIDForFullMedia", full},
                                                   {"MoveAfterRewrite", std::move(rewrite)},
                                                   {"MoveAfterBackup", std::move(backup)}})}});
}

Unit PoolRow(const char16_t* id, const char16_t* name) {
  return Unit(Composite{{"ID", id}, {"DisplayName", name}})
      .AddTrait("Is", u"RemovableStorageManagement::Plain::Pool");
}

Unit TapeRow(const char16_t* id) {
  return Unit(Composite{{"ID", id}, {"Label", id}})
      .AddTrait("Is", u"RemovableStorageManagement::Plain::Media");
}

class TapePools : public CliTest {
protected:
  /// The pools and tapes that the commands below name.
  void AddPoolsAndTapes(std::initializer_list<const char16_t*> pools,
                        std::initializer_list<const char16_t*> tapes) {
    for (const char16_t* pool : pools)
      Model.Add(PoolRow(pool, pool));
    for (const char16_t* tape : tapes)
      Model.Add(TapeRow(tape));
  }

  std::vector<std::string> Sent() const { return SentMessages(Work); }

  /// The patterns of the reports that it read of pools, as text.
  std::vector<std::string> PoolReads() const {
    std::vector<std::string> reads;
    for (const auto& spec : Model.GetSpecs()) {
      if (spec.Pattern->HasTraitWithValue("Is", u"RemovableStorageManagement::Plain::Pool"))
        reads.push_back(Message({}, *spec.Pattern));
    }
    return reads;
  }
};

TEST_F(TapePools, CreateOneThenMoveTheTapesIntoIt) {
  Model.Add(PoolRow(u"NEW", u"weekly"));
  AddPoolsAndTapes({u"P2", u"P3", u"P4"}, {u"T1", u"T2"});
  Work.On(CreateId, [](Fake::Activity& activity) {
    activity.Succeed(Composite{{"PoolID", u"NEW"}});
  });
  EXPECT_THAT(Halvcmd("create tape_pool --name=weekly --rewrites=20,P2 --backups=7,P3 "
                      "--full=P4 --replenishable=TRUE --tapes=T1,T2"),
              Succeeded());

  const Unit created = Plan(
      u"CreatePoolPlan",
      {{"Name", u"weekly"}, {"Settings", Settings(true, u"P4", Rule(20, u"P2"), Rule(7, u"P3"))}});
  const Unit moved =
      Plan(u"MoveMediaToPoolPlan", {{"MediaIDs", TextVector({u"T1", u"T2"})}, {"PoolID", u"NEW"}});
  EXPECT_THAT(Sent(), testing::ElementsAre(Message(CreateId, created), Message(MoveId, moved)));
}

TEST_F(TapePools, CreateOneAndSayThatItIsThereWhenItsTapesCannotBeMoved) {
  Model.Add(PoolRow(u"NEW", u"weekly"));
  AddPoolsAndTapes({}, {u"T9"});
  Work.On(CreateId, [](Fake::Activity& activity) {
    activity.Succeed(Composite{{"PoolID", u"NEW"}});
  });
  Work.On(MoveId, [](Fake::Activity& activity) { activity.Fail(Error(0x40013, u"No tape T9.")); });
  const auto run = Halvcmd("create tape_pool --name=weekly --tapes=T9");
  EXPECT_THAT(run, FailedWith(0x40013,
                              "The pool 'weekly' was created ('NEW'), but its tapes were "
                              "not moved into it: running the command again would "
                              "create another."));
  EXPECT_THAT(run.Err, testing::HasSubstr("No tape T9."));
  EXPECT_EQ(Sent().size(), 2u);
}

// Ctrl-C once a step has been seen to succeed, or during one that the stop reaches too late,
// leaves what the step did, and begins nothing more: the command ends as interrupted, and says
// what it has done.
TEST_F(TapePools, CtrlCAfterAStepLeavesWhatItDidAndBeginsNothingMore) {
  Model.Add(PoolRow(u"P1", u"daily"));
  Model.Add(PoolRow(u"NEW", u"weekly"));
  AddPoolsAndTapes({}, {u"T1"});
  const struct {
    std::string Line;
    Common::Guid Step;
    std::string Told;
  } commands[] = {
      {"create tape_pool --name=weekly --tapes=T1", CreateId,
       "The pool 'weekly' was created ('NEW'), but its tapes were not moved into it"},
      {"edit tape_pool --id=P1 --new_name=monthly --tapes=T1", SettingsId,
       "Interrupted once a step of the command had succeeded: what the step did stands, and "
       "nothing more has been begun."},
  };
  const Composite response{{"PoolID", u"NEW"}};
  std::mutex started;
  std::optional<Fake::Activity> running;
  std::size_t steps = 0;
  std::size_t stops = 0;
  for (const auto& [line, step, told] : commands) {
    for (const bool stopTooLate : {false, true}) {
      SCOPED_TRACE(line + (stopTooLate ? ": the stop comes too late" : ": once it succeeded"));
      RunResult run;
      if (stopTooLate) {
        Work.On(step, [&](Fake::Activity& activity) {
          activity.Progress(50, u"Halfway");
          const std::lock_guard lock(started);
          running = activity;
        });
        Service.Hold(Tol::MessageProcessor::Control);
        // Its progress is told once the step is followed.
        auto process = Start(line + " --progress=on");
        process.AwaitError("Halfway");
        process.SignalTaken(SIGINT);
        Service.AwaitCalls(Tol::MessageProcessor::Control, ++stops);
        {
          const std::lock_guard lock(started);
          running->Succeed(response);
        }
        Service.Release(Tol::MessageProcessor::Control);
        run = process.Wait();
      } else {
        Work.On(step, [&](Fake::Activity& activity) { activity.Succeed(response); });
        // Standard output has no room: the step's end waits to be told, once it has succeeded.
        auto process = Start(line, {.OutputRoom = 0});
        process.AwaitStuckOutput();
        process.SignalTaken(SIGINT);
        run = process.Wait();
      }
      ++steps;

      EXPECT_EQ(run.Status, -SIGINT);
      EXPECT_THAT(run.Err, testing::HasSubstr("Error 0x1520024: Interrupted.\n"));
      EXPECT_THAT(run.Err, testing::HasSubstr(told));
      const auto messages = Work.GetMessages();
      ASSERT_EQ(messages.size(), steps);
      EXPECT_EQ(messages.back().Command, step);
    }
  }
}

// Once the pool was seen to be made, Ctrl-C while the pool of the ID told is read leaves it there
// too, and the command says so.
TEST_F(TapePools, CtrlCWhileTheNewPoolIsReadNamesThePool) {
  using Dml::ViewManagement::ViewManager::OpenStaticView;
  Model.Add(PoolRow(u"NEW", u"weekly"));
  AddPoolsAndTapes({}, {u"T1"});
  Work.On(CreateId, [](Fake::Activity& activity) {
    activity.Succeed(Composite{{"PoolID", u"NEW"}});
  });
  // The first view finds the tape, the second the new pool.
  Service.Hold(OpenStaticView, 1);
  auto process = Start("create tape_pool --name=weekly --tapes=T1");
  Service.AwaitCalls(OpenStaticView, 2);
  process.SignalTaken(SIGINT);
  const auto run = process.Wait();
  Service.Release(OpenStaticView);

  EXPECT_EQ(run.Status, -SIGINT);
  EXPECT_THAT(run.Err, testing::StartsWith("Error 0x1520024: Interrupted."));
  EXPECT_THAT(run.Err, testing::HasSubstr("The pool 'weekly' was created ('NEW'), but its tapes "
                                          "were not moved into it"));
  EXPECT_THAT(Sent(), SizeIs(1));
}

TEST_F(TapePools, CreateOneWithDefaultRulesAndNoMove) {
  EXPECT_THAT(Halvcmd("create tape_pool --name=spare"), Succeeded());
  EXPECT_THAT(Halvcmd("create tape_pool --name=bare --replenishable=False"), Succeeded());
  EXPECT_THAT(Halvcmd("create tape_pool --name=on --replenishable"), Succeeded());

  const auto plan = [](const char16_t* name, bool replenishable) {
    return Message(CreateId,
                   Plan(u"CreatePoolPlan",
                        {{"Name", name},
                         {"Settings", Settings(replenishable, u"", Rule(0, u""), Rule(0, u""))}}));
  };
  EXPECT_THAT(Sent(),
              testing::ElementsAre(plan(u"spare", false), plan(u"bare", false), plan(u"on", true)));
}

TEST_F(TapePools, CreateNoMoveWithoutTheNewPoolsIdOrAfterAFailure) {
  AddPoolsAndTapes({}, {u"T1"});
  EXPECT_THAT(Halvcmd("create tape_pool --name=weekly --tapes=T1"),
              FailedWith(0xF90001,
                         "The pool 'weekly' was created, but the service did not tell "
                         "its ID: no tape was moved into it."));
  Work.FailEach(Error(0x40011, u"No room."));
  EXPECT_THAT(Halvcmd("create tape_pool --name=weekly --tapes=T1"),
              FailedWith(0x40011, "No room."));
  const auto messages = Work.GetMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].Command, CreateId);
  EXPECT_EQ(messages[1].Command, CreateId);
}

TEST_F(TapePools, NameTheNewPoolAsTheLineShowsIt) {
  // Whatever the steps after the creation say of the pool, they quote its name as the line shows
  // it: a secret's name inside it keeps back what follows.
  AddPoolsAndTapes({}, {u"T1"});
  const auto run = Halvcmd("create tape_pool --name=weekly--password=pw1 --tapes=T1");
  EXPECT_THAT(run, FailedWith(0xF90001,
                              "The pool 'weekly--password=*' was created, but the service did not "
                              "tell its ID: no tape was moved into it."));
  EXPECT_THAT(run.Err, testing::Not(testing::HasSubstr("pw1")));
}

TEST_F(TapePools, CreateNoMoveIntoAPoolOfAnotherName) {
  // The ID of another pool, or of none that the service lists: the tapes stay where they are.
  Model.Add(PoolRow(u"P1", u"daily"));
  AddPoolsAndTapes({}, {u"T1"});
  Work.On(CreateId, [](Fake::Activity& activity) {
    activity.Succeed(Composite{{"PoolID", u"P1"}});
  });
  EXPECT_THAT(Halvcmd("create tape_pool --name=weekly --tapes=T1"),
              FailedWith(0x1512071,
                         "The pool 'weekly' was created, but the service gives it the ID 'P1' of "
                         "the pool 'daily': no tape was moved into it."));
  Work.On(CreateId, [](Fake::Activity& activity) {
    activity.Succeed(Composite{{"PoolID", u"P9"}});
  });
  EXPECT_THAT(Halvcmd("create tape_pool --name=weekly --tapes=T1"),
              FailedWith(0x1512070, "No tape pool has the ID 'P9'."));
  const auto messages = Work.GetMessages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& message : messages)
    EXPECT_EQ(message.Command, CreateId);
}

TEST_F(TapePools, RefuseWrongSettingsBeforeAnythingIsSent) {
  // Each names its value and its option.
  const std::pair<std::string, std::string> cases[] = {
      {"--rewrites=abc,P", "Value 'abc,P' is invalid for parameter 'rewrites'."},
      {"--rewrites=-1,P", "Value '-1,P' is invalid for parameter 'rewrites'."},
      {"--backups=4294967296,P", "Value '4294967296,P' is invalid for parameter 'backups'."},
      {"--backups=12x,P", "Value '12x,P' is invalid for parameter 'backups'."},
      {"--rewrites=+3,P", "Value '+3,P' is invalid for parameter 'rewrites'."},
      {"--replenishable=yes", "Parameter 'replenishable' is invalid."},
  };
  // A rule is a count and a pool: no more, no fewer, and neither of them empty.
  const std::tuple<std::string, Common::ErrorCode, std::string> shapes[] = {
      {"--rewrites=5", 0x1512020, "Parameter 'rewrites' takes 2 values, separated by commas."},
      {"--backups=5,P3,extra", 0x1512020,
       "Parameter 'backups' takes 2 values, separated by commas."},
      {"--rewrites=,P", 0x1510042, "A value in the list of parameter 'rewrites' is empty."},
  };
  for (const std::string command : {"create tape_pool --name=n ", "edit tape_pool --id=P1 "}) {
    for (const auto& [option, text] : cases)
      EXPECT_THAT(Halvcmd(command + option), FailedWith(0x151201F, text)) << command << option;
    for (const auto& [option, code, text] : shapes)
      EXPECT_THAT(Halvcmd(command + option), FailedWith(code, text)) << command << option;
  }
  EXPECT_THAT(Halvcmd("create tape_pool --name= --tapes=T1"),
              FailedWith(0x1510042, "Value of parameter 'name' is empty."));
  EXPECT_THAT(Halvcmd("change tape_pool --pool=P"),
              FailedWith(0x1512010, "Parameter 'tapes' is not defined."));
  EXPECT_THAT(Halvcmd("change tape_pool --tapes=T1 --pool="),
              FailedWith(0x1510042, "Value of parameter 'pool' is empty."));
  for (const std::string command : {"delete tape_pool", "edit tape_pool"}) {
    EXPECT_THAT(Halvcmd(command), FailedWith(0x1512010, "Parameter 'id' is not defined."));
    EXPECT_THAT(Halvcmd(command + " --name= --id="),
                FailedWith(0x1510042, "Value of parameter 'name' is empty."));
    EXPECT_THAT(Halvcmd(command + " --name=a --id=P1"),
                FailedWith(0x1510056, "Parameters 'id' and 'name' are mutually exclusive."));
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
  EXPECT_THAT(Model.GetSpecs(), IsEmpty());
}

TEST_F(TapePools, RefuseAPoolOrTapeThatIsNotThereBeforeAnythingChanges) {
  // A pool P1 to edit, a pool P2 and a tape T1 that are there; nothing else is.
  Model.Add(PoolRow(u"P1", u"daily"));
  AddPoolsAndTapes({u"P2"}, {u"T1"});
  const auto missing = [](const char* option, const char* item, const char* name) {
    return std::string("Parameter '") + option + "' names no " + item +
           " that the machine lists: '" + name + "'.";
  };
  const std::pair<std::string, std::string> cases[] = {
      {"--tapes=zz", missing("tapes", "tape", "zz")},
      {"--tapes=T1,T9", missing("tapes", "tape", "T9")},
      {"--full=zz", missing("full", "tape pool", "zz")},
      {"--full={P2}", missing("full", "tape pool", "{P2}")},
      {"--rewrites=3,zz", missing("rewrites", "tape pool", "zz")},
      {"--backups=3,P2 --rewrites=3,P9", missing("rewrites", "tape pool", "P9")},
      {"--full=P2 --tapes=t1", missing("tapes", "tape", "t1")},
  };
  for (const std::string command :
       {"create tape_pool --name=weekly ", "edit tape_pool --id=P1 --new_name=weekly ",
        "edit tape_pool --name=daily --replenishable "}) {
    for (const auto& [options, text] : cases) {
      EXPECT_THAT(Halvcmd(command + options), FailedWith(0x1512070, text)) << command << options;
    }
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());

  // What is there passes.
  Work.On(CreateId, [](Fake::Activity& activity) {
    activity.Succeed(Composite{{"PoolID", u"P1"}});
  });
  EXPECT_THAT(Halvcmd("edit tape_pool --id=P1 --full=P2 --rewrites=3,P2 --tapes=T1"), Succeeded());
  EXPECT_THAT(Halvcmd("create tape_pool --name=daily --backups=1,P2 --tapes=T1"), Succeeded());
  EXPECT_THAT(Work.GetMessages(), SizeIs(4));
}

TEST_F(TapePools, ChangeMovesTheTapesInTheirOrder) {
  AddPoolsAndTapes({u"P"}, {u"T1", u"T2"});
  EXPECT_THAT(Halvcmd("change tape_pool --tapes=T2,T1 --pool=P"), Succeeded());
  EXPECT_THAT(Sent(),
              testing::ElementsAre(Message(
                  MoveId, Plan(u"MoveMediaToPoolPlan",
                               {{"MediaIDs", TextVector({u"T2", u"T1"})}, {"PoolID", u"P"}}))));
}

TEST_F(TapePools, DeleteOneByItsIdOrByItsOnlyName) {
  Model.Add(PoolRow(u"P1", u"daily"));
  Model.Add(PoolRow(u"P2", u"weekly"));
  Model.Add(PoolRow(u"P3", u"weekly"));
  AddPoolsAndTapes({u"P9", u"P0"}, {});

  EXPECT_THAT(Halvcmd("delete tape_pool --id=P9 --orphan_pool=P0"), Succeeded());
  EXPECT_THAT(Halvcmd("delete tape_pool --name=daily"), Succeeded());
  EXPECT_THAT(
      Halvcmd("delete tape_pool --name=weekly"),
      FailedWith(0x151201F,
                 "Several tape pools are named 'weekly': P2, P3. Use the \"--id\" option."));
  EXPECT_THAT(Halvcmd("delete tape_pool --name=monthly"),
              FailedWith(0x151201F, "No tape pool is named 'monthly'."));

  const auto removal = [](const char16_t* pool, const char16_t* orphans) {
    return Message(RemoveId,
                   Plan(u"RemovePoolPlan", {{"PoolID", pool}, {"PoolForMedias", orphans}}));
  };
  EXPECT_THAT(Sent(), testing::ElementsAre(removal(u"P9", u"P0"), removal(u"P1", u"")));
  const Unit byName = Unit(Composite{{"DisplayName", u"daily"}})
                          .AddTrait("Is", u"RemovableStorageManagement::Plain::Pool");
  EXPECT_EQ(PoolReads().at(2), Message({}, byName));
}

TEST_F(TapePools, DeleteThePoolOfTheNameOrIdThatTheirListingShows) {
  // Names that differ in letter case alone, or by a blank.
  Model.Add(PoolRow(u"P1", u"Weekly"));
  Model.Add(PoolRow(u"P2", u"weekly"));
  Model.Add(PoolRow(u"P3", u"weekly "));
  const auto listed = Halvcmd("list tape_pools --output=raw");
  ASSERT_THAT(listed, Succeeded());
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream lines(listed.Out);
  for (std::string line; std::getline(lines, line);)
    rows.emplace_back(line.substr(0, line.find('\t')), line.substr(line.rfind('\t') + 1));
  ASSERT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                      {"Weekly", "P1"}, {"weekly", "P2"}, {"weekly ", "P3"}}));

  std::vector<std::string> expected;
  for (const auto& [name, id] : rows) {
    EXPECT_THAT(Halvcmd("delete tape_pool '--name=" + name + "'"), Succeeded()) << name;
    EXPECT_THAT(Halvcmd("delete tape_pool --id=" + id), Succeeded()) << id;
    const Unit removal =
        Plan(u"RemovePoolPlan", {{"PoolID", Common::Widen(id)}, {"PoolForMedias", u""}});
    expected.push_back(Message(RemoveId, removal));
    expected.push_back(Message(RemoveId, removal));
  }
  EXPECT_EQ(Sent(), expected);
}

TEST_F(TapePools, EditSendsTheSettingsThenTheNameThenTheTapes) {
  Model.Add(Unit(Composite{{"ID", u"P1"},
                           {"DisplayName", u"daily"},
                           {"Replenishable", true},
                           {"MediaRewritesCount", 20u},
                           {"PoolIDForRewritedMedia", u"P2"},
                           {"PoolIDForBackupedMedia", u"P3"},
                           {"PoolIDForFullMedia", u"P4"}})
                .AddTrait("Is", u"RemovableStorageManagement::Plain::Pool"));
  AddPoolsAndTapes({u"P5", u"P6", u"P7"}, {u"T1"});

  EXPECT_THAT(Halvcmd("edit tape_pool --name=daily --backups=5,P5 --new_name=weekly --tapes=T1"),
              Succeeded());
  EXPECT_THAT(Halvcmd("edit tape_pool --id=P1 --rewrites=3,P6 --full=P7 --replenishable=false"),
              Succeeded());

  const auto settings = [](Unit values) {
    return Message(SettingsId, Plan(u"SetPoolSettingsPlan",
                                    {{"PoolID", u"P1"}, {"Settings", std::move(values)}}));
  };
  EXPECT_THAT(
      Sent(),
      testing::ElementsAre(
          settings(Settings(true, u"P4", Rule(20, u"P2"), Rule(5, u"P5"))),
          Message(RenameId, Plan(u"RenamePoolPlan", {{"PoolID", u"P1"}, {"NewName", u"weekly"}})),
          Message(MoveId, Plan(u"MoveMediaToPoolPlan",
                               {{"MediaIDs", TextVector({u"T1"})}, {"PoolID", u"P1"}})),
          settings(Settings(false, u"P7", Rule(3, u"P6"), Rule(0, u"P3")))));
  const Unit byName = Unit(Composite{{"DisplayName", u"daily"}})
                          .AddTrait("Is", u"RemovableStorageManagement::Plain::Pool");
  // The row found by the name gives the settings: the pool is read once, and then the pools that
  // its new rules name; an ID is found among the pools that the machine lists.
  const std::string every =
      Message({}, Unit(Composite{}).AddTrait("Is", u"RemovableStorageManagement::Plain::Pool"));
  EXPECT_THAT(PoolReads(), testing::ElementsAre(Message({}, byName), every, every, every, every));
}

TEST_F(TapePools, WithAsyncWaitForAllButTheLastStepAndPrintItsIdAlone) {
  Model.Add(Unit(Composite{{"ID", u"P1"}, {"DisplayName", u"daily"}})
                .AddTrait("Is", u"RemovableStorageManagement::Plain::Pool"));
  Model.Add(PoolRow(u"NEW", u"weekly"));
  AddPoolsAndTapes({}, {u"T1"});
  Work.On(CreateId, [](Fake::Activity& activity) {
    activity.Succeed(Composite{{"PoolID", u"NEW"}});
  });
  const struct {
    std::string Line;
    std::string LastId;
  } cases[] = {
      {"edit tape_pool --id=P1 --new_name=weekly --tapes=T1 --async", "3"},
      {"create tape_pool --name=weekly --tapes=T1 --async", "5"},
  };
  for (const auto& [line, last] : cases) {
    const auto run = Halvcmd(line);
    EXPECT_THAT(run, Succeeded()) << line;
    EXPECT_EQ(run.Out, "AC000000-0000-0000-0000-00000000000" + last + "\n") << line;
  }
  EXPECT_THAT(Sent(), SizeIs(5));
  // The tapes went into the pool that the creation named.
  EXPECT_EQ(Sent().back(),
            Message(MoveId, Plan(u"MoveMediaToPoolPlan",
                                 {{"MediaIDs", TextVector({u"T1"})}, {"PoolID", u"NEW"}})));
}

TEST_F(TapePools, EditStopsAtTheFirstFailure) {
  Model.Add(PoolRow(u"P1", u"daily"));
  AddPoolsAndTapes({}, {u"T1"});
  Work.On(SettingsId, [](Fake::Activity& activity) { activity.Fail(Error(0x40012, u"Locked.")); });
  EXPECT_THAT(Halvcmd("edit tape_pool --id=P1 --new_name=weekly --tapes=T1"),
              FailedWith(0x40012, "Locked."));
  EXPECT_EQ(Sent().size(), 1u);

  Model.Provide([](const Dml::ViewSpec&) -> Por::Array { throw Error(0x1A3); });
  EXPECT_THAT(Halvcmd("edit tape_pool --id=P1"), FailedWith(0x1A3));
  EXPECT_THAT(Halvcmd("delete tape_pool --name=daily"), FailedWith(0x1A3));
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(TapePools, NameTheirPoolOnEachMachineApart) {
  ManagedMachine alpha{Service};
  ManagedMachine beta{Service};
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});
  alpha.Model.Add(PoolRow(u"PA", u"daily"));
  beta.Model.Add(PoolRow(u"PB", u"daily"));

  EXPECT_THAT(Halvcmd("delete tape_pool --name=daily --service=hms --address=alpha,beta"),
              Succeeded());
  const auto removal = [](const char16_t* pool) {
    return Message(RemoveId, Plan(u"RemovePoolPlan", {{"PoolID", pool}, {"PoolForMedias", u""}}));
  };
  EXPECT_THAT(SentMessages(alpha.Work), testing::ElementsAre(removal(u"PA")));
  EXPECT_THAT(SentMessages(beta.Work), testing::ElementsAre(removal(u"PB")));
}

}  // namespace
}  // namespace Testing
