// A command's activity from its start to its end, with "eject tape" standing for any such command.

#include <atomic>
#include <csignal>

#include "data/schema/unit_conversion.h"
#include "interfaces/dml_view.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/tape_rows.h"
#include "types/removable_storage.h"

namespace Testing {
namespace {

using Common::Error;
using Fake::Activity;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

const std::string Eject = "eject tape --tape=T7 ";
const std::string ActivityId = "AC000000-0000-0000-0000-000000000001";
constexpr Common::ErrorCode OutcomeUnknown = 0x1520022;

using Following = WithTapes;

TEST_F(Following, SendsOneMessageAndTellsTheTotalTime) {
  const auto run = Halvcmd(Eject + "'--description=in the safe'");

  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, MatchesRegex("\nTotal time: 00:0.:..\n"));
  const auto messages = Work.GetMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Command, Common::MakeGuid("72147F06-39E1-4B5D-902B-16F91427341D"));
  const auto plan =
      Por::Serialization::DeserializeFromUnit<RemovableStorageManagement::EjectMediaPlan>(
          *messages[0].Argument);
  EXPECT_THAT(plan.MediaIDs, ElementsAre(u"T7"));
  EXPECT_EQ(plan.MediasLocationDescription, u"in the safe");
  EXPECT_EQ(Model.CountOpenViews(), 0u);
}

TEST_F(Following, ShowsTheWholeChainOfAFailureWithoutControlCharacters) {
  Work.FailEach(Error(0x1A3, u"Cannot eject.\x1B[2J").SetNested(Error(0x40004, u"Jammed.")));

  const auto run = Halvcmd(Eject);

  EXPECT_THAT(run, FailedWith(0x1A3, "Cannot eject.\uFFFD[2J"));
  EXPECT_THAT(run, FailedWith(0x40004, "Jammed."));
  EXPECT_EQ(run.Out, "");
}

TEST_F(Following, ProgressIsLinesOnStandardError) {
  Work.NeverEnd();
  auto process = Start(Eject + "--progress=on");
  Activity activity = Work.AwaitFollowed();
  activity.Progress(10, u"Rewinding");
  activity.Progress(10, u"Rewinding");
  activity.Progress(60);
  process.AwaitOutput("60%");
  activity.Succeed();

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "Activity " + ActivityId + " has started.\n10%\nRewinding\n60%\n100%\n");
}

TEST_F(Following, ProgressIsRedrawnOnATerminal) {
  Work.NeverEnd();
  auto process = Start(Eject + "--progress=on", {.Terminal = true});
  Activity activity = Work.AwaitFollowed();
  activity.Progress(25);
  activity.Progress(50);
  activity.Fail(0x1A3);

  EXPECT_THAT(process.Wait().Out,
              HasSubstr("\r[##########..............................] 25% "
                        "\r[####################....................] 50% \r\nError 0x1a3"));
}

TEST_F(Following, AnEndThatWasNotSeenIsAFailureThatNamesTheActivity) {
  const std::map<std::string, std::function<void(Activity&)>> endings{
      {"removed", [](Activity& activity) { activity.Remove(); }},
      {"view failed", [&](Activity&) { Model.FailOpenViews(Error(0x1A3)); }},
      {"no result",
       [](Activity& activity) { activity.Change([](Por::Unit& row) { row.Set("State", 5u); }); }},
      {"unset result", [](Activity& activity) {
         activity.Change([](Por::Unit& row) {
           row.Set("State", 5u);
           row.Set("CompletionResult", Error()).AddTrait("Nil");
         });
       }}};
  Work.NeverEnd();

  std::size_t number = 0;
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    auto process = Start(Eject);
    Activity activity = Work.AwaitFollowed(++number);
    end(activity);

    const auto run = process.Wait();
    EXPECT_THAT(run, FailedWith(OutcomeUnknown, Common::GuidToString(activity.GetId())));
    EXPECT_EQ(run.Out, "");
  }
}

/// What the message of `Eject` carries, and so the row of its activity.
Por::Unit EjectArgument() {
  return Por::Serialization::SerializeToUnit(
      RemovableStorageManagement::EjectMediaPlan{.MediaIDs = {u"T7"}});
}

/// An activity's row as a service shows it: running, or ended with success or failure.
Por::SharedUnit RunningRow(const Common::Guid& id) {
  Por::Unit row = Por::Composite{{"ID", id}, {"Name", u"Ejecting"}, {"State", 1u}};
  row.AddTrait(Por::TraitName::Is, u"Tol::History::Plain::Activity");
  row.Set("Details.Argument", EjectArgument());
  return Por::Share(std::move(row));
}
Por::SharedUnit SucceededRow(const Common::Guid& id) {
  Por::Unit row = *RunningRow(id);
  row.Set("State", 5u);
  row.Set("CompletionResult", Error());
  return Por::Share(std::move(row));
}
Por::SharedUnit FailedRow(const Common::Guid& id) {
  Por::Unit row = *SucceededRow(id);
  row.Set("CompletionResult", Error(0x40011));
  return Por::Share(std::move(row));
}

// The view selects the one activity started. A row of another, or a second row of it, is no state
// of it: the command fails naming what came, even where that row tells of a success.
TEST_F(Following, ARowOfAnotherActivityOrATwinIsRefusedAndNoSuccess) {
  using Fake::DataModel;
  using View = std::function<DataModel::Script(const Common::Guid& own)>;
  const Common::Guid other = Common::MakeGuid("0BE00000-0000-0000-0000-000000000009");
  const std::string otherText = Common::GuidToString(other);
  struct Case {
    View Script;
    /// What the innermost error says; `{own}` stands for the activity started.
    std::string Says;
  };
  // Set here and read on the service's threads, which may still answer once the test has ended.
  struct Scripts {
    std::map<std::string, Case> Cases;
    std::atomic<std::size_t> Number = 0;
    std::atomic<const View*> Current = nullptr;
  };
  const std::string shown = "Asked for activity {own}, the service shows activity " + otherText;
  const auto scripts = std::make_shared<Scripts>();
  scripts->Cases = {
      {"opens with another",
       {[other](const Common::Guid&) { return DataModel::Script{.Rows = {*SucceededRow(other)}}; },
        shown}},
      {"opens with another beside it",
       {[other](const Common::Guid& own) {
          return DataModel::Script{.Rows = {*SucceededRow(own), *RunningRow(other)}};
        },
        shown}},
      {"changes into another",
       {[other](const Common::Guid& own) {
          return DataModel::Script{
              .Rows = {*RunningRow(own)},
              .Updates = {{Dml::UpdateType::Changed, RunningRow(own), SucceededRow(other)}}};
        },
        shown}},
      {"adds another",
       {[other](const Common::Guid& own) {
          return DataModel::Script{.Rows = {*RunningRow(own)},
                                   .Updates = {{Dml::UpdateType::Added, SucceededRow(other)}}};
        },
        shown}},
      {"adds another before its end",
       {[other](const Common::Guid& own) {
          return DataModel::Script{
              .Rows = {*RunningRow(own)},
              .Updates = {{Dml::UpdateType::Added, RunningRow(other)},
                          {Dml::UpdateType::Changed, RunningRow(own), SucceededRow(own)}}};
        },
        shown}},
      {"changes into a failed twin under another id",
       {[other](const Common::Guid& own) {
          return DataModel::Script{
              .Rows = {*RunningRow(own)},
              .Updates = {{Dml::UpdateType::Changed, RunningRow(own), FailedRow(other)}}};
        },
        shown}},
      {"adds a failed twin under another id beside its own end",
       {[other](const Common::Guid& own) {
          return DataModel::Script{
              .Rows = {*RunningRow(own)},
              .Updates = {{Dml::UpdateType::Added, FailedRow(other)},
                          {Dml::UpdateType::Changed, RunningRow(own), FailedRow(own)}}};
        },
        shown}},
      {"changes another into it",
       {[other](const Common::Guid& own) {
          return DataModel::Script{
              .Rows = {*RunningRow(own)},
              .Updates = {{Dml::UpdateType::Changed, FailedRow(other), SucceededRow(own)}}};
        },
        shown}},
      {"removes another that failed",
       {[other](const Common::Guid& own) {
          return DataModel::Script{.Rows = {*RunningRow(own)},
                                   .Updates = {{Dml::UpdateType::Removed, FailedRow(other)}}};
        },
        shown}},
      {"opens with twins",
       {[](const Common::Guid& own) {
          return DataModel::Script{.Rows = {*SucceededRow(own), *RunningRow(own)}};
        },
        "The service shows activity {own} in 2 rows: 'Ejecting' (succeeded), 'Ejecting' "
        "(running)."}},
      {"opens with twins that differ in their progress only",
       {[](const Common::Guid& own) {
          Por::Unit half = *RunningRow(own);
          half.Set("Progress", Por::Composite{{"Current", 1u}, {"Total", 2u}});
          return DataModel::Script{.Rows = {*RunningRow(own), half, *RunningRow(own)}};
        },
        "The service shows activity {own} in 3 rows: 'Ejecting' (running, no progress), "
        "'Ejecting' (running, 50%), 'Ejecting' (running, no progress)."}}};
  Work.NeverEnd();
  Model.Answer([scripts](const Dml::ViewSpec& spec) -> std::optional<DataModel::Script> {
    const View* view = scripts->Current.load();
    if (!view || !spec.Pattern->HasTraitWithValue("Is", u"Tol::History::Plain::Activity"))
      return std::nullopt;
    return (*view)(Fake::Activities::IdOf(scripts->Number.load()));
  });

  // The command that starts the activity, and one that waits for an activity started before.
  for (const auto& [name, shape] : scripts->Cases) {
    for (const bool waiting : {false, true}) {
      SCOPED_TRACE(name + (waiting ? ", waited for" : ""));
      scripts->Current = &shape.Script;
      // The waiter waits for the activity that the command before it started.
      const std::size_t number = waiting ? scripts->Number.load() : ++scripts->Number;
      const std::string id = Common::GuidToString(Fake::Activities::IdOf(number));
      std::string says = shape.Says;
      says.replace(says.find("{own}"), 5, id);

      const auto run = Halvcmd(waiting ? "wait object --id=" + id : Eject);
      EXPECT_THAT(run, FailedWith(OutcomeUnknown, "Failed to follow activity " + id +
                                                      ". It may still be running."));
      EXPECT_THAT(run, FailedWith(0x1520025, says));
      if (says.starts_with("Asked")) {
        EXPECT_THAT(run, FailedWith(0x1520021, "no longer of this one"));
      }
      EXPECT_EQ(run.Out.find("Total time"), std::string::npos) << run.Out;
    }
  }
}

// The activity that a service names as the work of a message is held to carry back the argument
// that the message carried: another client's work of the same kind, or work done days before, is
// no outcome of this command, whatever it says of its end. No clock decides it: a service whose
// clock runs a day behind ours names its own work as well as any.
TEST_F(Following, RefusesAnActivityThatCarriesAnotherArgumentOrNone) {
  using Row = Por::Unit;
  const std::string commands[] = {Eject, "delete plan --id=AC000000-0000-0000-0000-0000000000A1"};
  const Row otherEject = Por::Serialization::SerializeToUnit(
      RemovableStorageManagement::EjectMediaPlan{.MediaIDs = {u"T8"}});
  const Row otherPlan = Row(Common::MakeGuid("AC000000-0000-0000-0000-0000000000A2"));
  const std::string other = "whose work has another argument than the one that this command sent";
  const std::string none = "which does not show the argument of its work";
  struct Case {
    std::string Name;
    /// The argument that the row of the activity named shows; none for a row without one.
    std::optional<Row> Shows;
    bool Ended;
    std::string Says;
  };
  const Case cases[] = {
      {"another client's of the same kind, running", otherEject, false, other},
      {"another client's of the same kind, ended", otherEject, true, other},
      {"another client's of the other command", otherPlan, true, other},
      {"one that shows no argument, running", std::nullopt, false, none},
      {"one that shows no argument, ended", std::nullopt, true, none},
  };
  // With --async, which follows nothing, the activity is held the same before its id is printed.
  for (const std::string& command :
       {commands[0], commands[1], commands[0] + "--async", commands[1] + " --async"}) {
    for (const auto& [name, shows, ended, says] : cases) {
      SCOPED_TRACE(command + ": " + name);
      Activity named = Work.Add();
      if (shows)
        named.ShowArgument(*shows);
      if (ended)
        named.Succeed();
      const std::string id = Common::GuidToString(named.GetId());
      Service.Handle(Tol::MessageProcessor::Process,
                     [id = named.GetId()](const auto&, Common::Guid& activity) { activity = id; });

      const auto run = Halvcmd(command);
      EXPECT_THAT(
          run, FailedWith(OutcomeUnknown,
                          command.ends_with("--async")
                              ? "The service names activity " + id +
                                    " as the one that runs this command's work, but "
                                    "the activity is not this command's: nothing is "
                                    "told of it, nor done to it."
                              : "Failed to follow activity " + id + ". It may still be running."));
      EXPECT_THAT(run, FailedWith(0x1520025, "The service names activity " + id + ", " + says));
      EXPECT_EQ(run.Out, "");
    }
  }
  EXPECT_THAT(Work.GetControls(), testing::IsEmpty());

  // The activity of the very message, dated by a clock a day behind ours, is this command's.
  Service.Handle(Tol::MessageProcessor::Process,
                 [work = Work](const Tol::CommandMessage& message, Common::Guid& id) mutable {
                   Activity own = work.Add();
                   own.ShowArgument(*message.Argument);
                   own.Change([](Row& row) {
                     row.Set("Period.StartTime", row.Get<std::int64_t>("Period.StartTime") - 86400);
                   });
                   own.Succeed();
                   id = own.GetId();
                 });
  EXPECT_THAT(Halvcmd(Eject), Succeeded());

  // What a waiter waits for was there before it, and was started by whatever: it carries what it
  // carries.
  Activity old = Work.Add();
  old.Succeed();
  old.Change([&](Row& row) {
    row.Set("Period.StartTime", std::int64_t{1'700'000'000});
    row.Set("Period.FinishTime", std::int64_t{1'700'003'600});
  });
  const auto waited = Halvcmd("wait object --id=" + Common::GuidToString(old.GetId()));
  EXPECT_THAT(waited, Succeeded());
  EXPECT_THAT(waited.Out, HasSubstr("Total time: "));
}

TEST_F(Following, LosingTheServiceIsAFailureThatNamesTheActivity) {
  Work.NeverEnd();
  auto process = Start(Eject + "--progress=on");
  process.AwaitOutput("has started");
  Service.Stop();

  EXPECT_THAT(process.Wait(), FailedWith(OutcomeUnknown, "follow activity " + ActivityId));
  EXPECT_EQ(Work.GetMessages().size(), 1u);
}

TEST_F(Following, AGarbledChangeIsAFailureAndNoEndlessWait) {
  Work.NeverEnd();
  Service.Misbehave(Dml::ViewManagement::ViewManager::ReadSubscription, Fake::Fault::Garble);
  EXPECT_THAT(Halvcmd(Eject), FailedWith(OutcomeUnknown, ActivityId));
}

TEST_F(Following, FailsWhenTheServiceNamesNoActivityThatItKnows) {
  Service.Succeed(Tol::MessageProcessor::Process);
  EXPECT_THAT(Halvcmd(Eject + "--async"), FailedWith(OutcomeUnknown));

  Service.Handle(Tol::MessageProcessor::Process,
                 [](const auto&, Common::Guid& id) { id = Fake::Activities::IdOf(1); });
  EXPECT_THAT(Halvcmd(Eject), FailedWith(0x1520021, ActivityId));
  // Nor is the id of no activity printed as that of the work.
  const auto async = Halvcmd(Eject + "--async");
  EXPECT_THAT(async, FailedWith(0x1520021, ActivityId));
  EXPECT_EQ(async.Out, "");
}

TEST_F(Following, AsyncPrintsOnlyTheId) {
  Work.NeverEnd();
  const auto run = Halvcmd(Eject + "--async");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, ActivityId + '\n');
}

using CtrlC = WithTapes;

TEST_F(CtrlC, AsksTheServiceToStopAndClosesTheLog) {
  Work.NeverEnd();
  auto process = Start(Eject + "--log=log.xml", {.Terminal = true});
  Work.AwaitFollowed();
  process.Type("\x03");

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 130);
  EXPECT_THAT(run.Out, HasSubstr("has been asked to stop activity " + ActivityId));
  const auto controls = Work.GetControls();
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(Common::GuidToString(controls[0].Subject), ActivityId);
  EXPECT_EQ(controls[0].Operation.Action, 1u);
  EXPECT_THAT(Folder.Read("log.xml"), MatchesRegex(".*<status>failed<.*</log>\r\n"));
}

TEST_F(CtrlC, SigtermAndSighupAreTakenAsCtrlCIs) {
  Work.NeverEnd();
  std::size_t number = 0;
  for (const int signal : {SIGTERM, SIGHUP}) {
    auto process = Start(Eject);
    const Activity activity = Work.AwaitFollowed(++number);
    process.Signal(signal);

    const auto run = process.Wait();
    EXPECT_EQ(run.Status, 128 + signal);
    const std::string id = Common::GuidToString(activity.GetId());
    EXPECT_THAT(run.Err, HasSubstr("has been asked to stop activity " + id));
    const auto controls = Work.GetControls();
    ASSERT_EQ(controls.size(), number);
    EXPECT_EQ(Common::GuidToString(controls.back().Subject), id);
    EXPECT_EQ(controls.back().Operation.Action, 1u);
  }
}

TEST_F(CtrlC, StopsAnActivityWhoseIdHasNotComeYet) {
  Work.NeverEnd();
  Service.Hold(Tol::MessageProcessor::Process);
  Service.Fail(Tol::MessageProcessor::Control, 0x1A3);
  auto process = Start(Eject);
  Service.AwaitCalls(Tol::MessageProcessor::Process);
  process.Signal(SIGINT);
  Service.Release(Tol::MessageProcessor::Process);

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 130);
  EXPECT_THAT(run.Err, HasSubstr("Failed to stop activity " + ActivityId));
}

// With --async the id is all that the command is to do: a signal that comes while it is printed
// stops nothing, and the id stands; one that comes while the activity starts stops it, and no id
// is printed.
TEST_F(CtrlC, WithAsyncStopsTheActivityOnlyUntilItsIdIsOut) {
  Work.NeverEnd();
  std::size_t started = 0;
  std::size_t stopped = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    auto printing = Start(Eject + "--async", {.OutputRoom = 0});
    printing.AwaitStuckOutput();
    printing.Signal(signal);
    const auto printed = printing.Wait();
    EXPECT_THAT(printed, Succeeded());
    EXPECT_EQ(printed.Out, Common::GuidToString(Fake::Activities::IdOf(++started)) + '\n');
    EXPECT_EQ(Work.GetControls().size(), stopped);

    Service.Hold(Tol::MessageProcessor::Process);
    auto starting = Start(Eject + "--async");
    Service.AwaitCalls(Tol::MessageProcessor::Process, ++started);
    starting.SignalTaken(signal);
    Service.Release(Tol::MessageProcessor::Process);
    const auto ended = starting.Wait();
    EXPECT_EQ(ended.Status, 128 + signal);
    EXPECT_EQ(ended.Out, "");
    const std::string id = Common::GuidToString(Fake::Activities::IdOf(started));
    EXPECT_THAT(ended.Err, HasSubstr("has been asked to stop activity " + id));
    const auto controls = Work.GetControls();
    ASSERT_EQ(controls.size(), ++stopped);
    EXPECT_EQ(Common::GuidToString(controls.back().Subject), id);
  }
}

// What an interrupt stops is the command's own work: an activity of somebody else's, which the
// start names, is neither stopped nor printed, whether or not the command was to follow it.
TEST_F(CtrlC, StopsNoActivityOfAnotherClient) {
  Activity theirs = Work.Add();
  theirs.ShowArgument(Por::Serialization::SerializeToUnit(
      RemovableStorageManagement::EjectMediaPlan{.MediaIDs = {u"T8"}}));
  Service.Handle(Tol::MessageProcessor::Process,
                 [id = theirs.GetId()](const auto&, Common::Guid& activity) { activity = id; });
  Service.Hold(Tol::MessageProcessor::Process);
  std::size_t started = 0;
  for (const std::string& line : {Eject, Eject + "--async"}) {
    SCOPED_TRACE(line);
    auto starting = Start(line);
    Service.AwaitCalls(Tol::MessageProcessor::Process, ++started);
    starting.SignalTaken(SIGINT);
    Service.Release(Tol::MessageProcessor::Process);

    const auto run = starting.Wait();
    EXPECT_NE(run.Status, 0);
    EXPECT_THAT(run.Err, HasSubstr("but the activity is not this command's"));
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(Work.GetControls().empty());
    EXPECT_FALSE(theirs.IsCompleted());
    Service.Hold(Tol::MessageProcessor::Process);
  }
}

TEST_F(CtrlC, DoesNotWaitLongForASilentService) {
  Service.Hold(Tol::MessageProcessor::Process);
  auto process = Start(Eject);
  Service.AwaitCalls(Tol::MessageProcessor::Process);
  process.Signal(SIGINT);

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 130);
  EXPECT_THAT(run.Err, HasSubstr("may still be running"));
}

TEST_F(CtrlC, ThatComesOnceTheActivityHasSucceededLeavesTheSuccess) {
  Work.NeverEnd();
  // Standard output has no room: the command waits to print its end, so that the signal comes
  // once it has read that the activity succeeded, and before it has ended.
  auto process = Start(Eject + "--progress=on", {.OutputRoom = 0});
  Activity activity = Work.AwaitFollowed();
  activity.Change([](Por::Unit& row) {
    row.Set("Progress",
            Por::Composite{{"Total", 100u}, {"Current", 100u}, {"Message", u"Ejected"}});
    row.Set("State", 5u);
    row.Set("Period.FinishTime", row.Get<std::int64_t>("Period.StartTime"));
    row.Set("CompletionResult", Error());
  });
  // The message of its last row, which is told as the end is read.
  process.AwaitError("Ejected");
  process.Signal(SIGINT);

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 0);
  // The time counts on the clock's whole seconds from the activity's start until the end is told,
  // which may lie on either side of a second's turn, however quick the run.
  EXPECT_THAT(run.Out, MatchesRegex("\nTotal time: ..:..:..\n"));
  EXPECT_THAT(run.Err, Not(HasSubstr("Interrupted")));
  EXPECT_TRUE(Work.GetControls().empty());
}

TEST_F(CtrlC, EndsAWholeBatch) {
  Work.NeverEnd();
  Folder.Write("commands.txt", Eject + '\n' + Eject + "--async\n");
  auto process = Start("run batch --loc=commands.txt");
  Work.AwaitFollowed();
  process.Signal(SIGINT);

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 130);
  EXPECT_THAT(run.Out, Not(HasSubstr("AC000000")));
  EXPECT_EQ(Work.GetMessages().size(), 1u);
}

// A stop that reaches the activity too late leaves its success, and the interrupt with it, as one
// that came once the activity had succeeded: the batch ends before its next line.
TEST_F(CtrlC, WhoseStopComesTooLateLeavesTheSuccessAndEndsTheBatch) {
  Work.NeverEnd();
  Folder.Write("commands.txt", Eject + '\n' + Eject + "--async\n");
  Service.Hold(Tol::MessageProcessor::Control);
  auto process = Start("run batch --loc=commands.txt");
  Activity activity = Work.AwaitFollowed();
  process.SignalTaken(SIGINT);
  Service.AwaitCalls(Tol::MessageProcessor::Control);
  activity.Succeed();
  Service.Release(Tol::MessageProcessor::Control);

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, -SIGINT);
  EXPECT_THAT(run.Out, HasSubstr("Total time:"));
  EXPECT_THAT(run.Err, Not(HasSubstr("stop activity")));
  EXPECT_EQ(Work.GetMessages().size(), 1u);
}

TEST_F(CtrlC, EndsTheCommandTypedAtTheConsoleAloneAndSIGTERMTheConsole) {
  Work.NeverEnd();
  auto process = Start("console", {.Terminal = true});
  process.AwaitOutput("#");
  process.Type(Eject + "\n");
  Work.AwaitFollowed();
  process.Type("\x03");
  // The activity is stopped, as on the command line, and the prompt is back for the next line.
  process.AwaitOutput("has been asked to stop activity " + ActivityId);
  // The next line is typed at the next prompt, or the terminal's echo of it could come first.
  process.AwaitOutput("\r\n#");
  process.Type("eject tape --tape=T8\n");
  Work.AwaitFollowed(2);
  process.Signal(SIGTERM);

  const auto run = process.Wait();
  EXPECT_EQ(run.Status, 128 + SIGTERM);
  EXPECT_THAT(run.Out, HasSubstr("Interrupted. The service has been asked to stop activity " +
                                 ActivityId + ".\r\n"));
  EXPECT_THAT(run.Out, HasSubstr("\r\n#eject tape --tape=T8\r\n"));
  const auto controls = Work.GetControls();
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(Common::GuidToString(controls[0].Subject), ActivityId);
  EXPECT_EQ(Common::GuidToString(controls[1].Subject), "AC000000-0000-0000-0000-000000000002");
}

}  // namespace
}  // namespace Testing
