/*
 * Runs the `list activities` command against a fake service and checks what it prints, what it
 * asks for and how it fails. A test first puts rows into `Model`, or scripts the answer through
 * `Model` or `Service`, then starts the command and compares its output, status or error. Most
 * comparisons use `--output=raw`, where ten cells are parted by nine tabs, so an empty cell still
 * shows as a tab. The later tests cover answers that contradict the request, damaged replies, and
 * a listing that is interrupted or cannot be written.
 */
#include <csignal>
#include <sstream>

#include "data/por/dump.h"
#include "data/por/errors.h"
#include "interfaces/dml_view.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/stubs/stub.h"

namespace Testing {
namespace {

using Common::Error;
using Fake::Activities;
using Por::Array;
using Por::Composite;
using Por::Unit;

/// 14.11.2023 22:13:20 UTC
constexpr std::int64_t Began = 1'700'000'000;
// Stands for a time that is not set. The progress table sends a zero start or finish as it is, but
// leaves a zero `Timestamp` out of the row.
constexpr std::int64_t Never = 0;

// `Details.Specific` is set after the caller's fields are taken over, so it joins whatever
// `Details` they hold and is added even if they hold none. Listed rows carry "Business"; a
// "System" row serves to show what the listing leaves out.
Unit Activity(Composite fields, const char16_t* specific = u"Business") {
  Unit row = std::move(fields);
  row.Set("Details.Specific", specific);
  return row.AddTrait("Is", u"Tol::History::Plain::Activity");
}

// Keeps the placeholder's type but marks it as nil, so that a field can be present in a row and
// still tell nothing.
Unit Unset(Unit placeholder) {
  return placeholder.AddTrait("Nil");
}

// With no paths the result still holds a `Sources` array, an empty one, which is different from a
// row without the field.
Unit Sources(std::initializer_list<const char16_t*> paths) {
  Array sources;
  for (const char16_t* path : paths)
    sources.emplace_back(Composite{{"ItemPath", path}});
  return Composite{{"Sources", sources}};
}

class ListActivities : public CliTest {
protected:
  /// The raw line of the service's only activity.
  std::string LineOf(Composite fields) {
    const auto id = Model.Add(Activity(std::move(fields)));
    const auto run = Halvcmd("list activities --output=raw");
    // Removed before the next call, so that a test can call this in a loop and still get a single
    // line each time. The expectation comes afterwards and does not stop the test.
    Model.Remove(id);
    EXPECT_THAT(run, Succeeded());
    return run.Out;
  }

  /// The names that a listing shows, run together.
  std::string Names(const std::string& filters) {
    const auto run = Halvcmd("list activities --output=raw " + filters);
    EXPECT_THAT(run, Succeeded());
    std::string names;
    std::istringstream lines(run.Out);
    // The name is what precedes the first tab. Names of one letter run together show both the
    // selection and the order: "crw" is three rows.
    for (std::string line; std::getline(lines, line);)
      names += line.substr(0, line.find('\t'));
    return names;
  }
};

TEST_F(ListActivities, ShowsEveryColumnInLocalTimeOrUtc) {
  Unit row = Activity({{"Name", u"Backing up"},
                       {"ID", Activities::IdOf(0xB)},
                       {"State", 5u},
                       {"Details", Sources({u"/etc", u"/home"})},
                       {"Period", Composite{{"StartTime", Began}}},
                       {"Progress", Composite{{"Current", 1u}, {"Total", 4u}}},
                       {"CompletionResult", Error()}});
  // These paths reach into the `Details` and `Period` composites built above and leave their other
  // fields in place.
  row.Set("Details.MachineName", u"db-1");
  row.Set("Period.FinishTime", Began + 90);
  Model.Add(row);
  // In a POSIX time zone the sign is reversed: EET-2 is two hours ahead of UTC, so 22:13:20 on the
  // 14th becomes 00:13:20 on the 15th.
  const Launch east{.Environment = {{"TZ", "EET-2"}}};

  const auto run = Halvcmd("list activities", east);

  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out,
              testing::MatchesRegex("Name +Machine +State +Progress +Start Time +Elapsed Time +"
                                    "Estimated Time +GUID +Resource +Result\n[- ]+\n"
                                    "Backing up +db-1 +completed +100% +15.11.2023 00:13:20 .*"));
  // The zone is still set here, so `--utc` has to override it. The row's progress is 1 of 4, yet
  // it shows 100% because it finished after it started; the estimate then equals the 90 seconds
  // elapsed.
  EXPECT_EQ(Halvcmd("list activities --utc --output=raw", east).Out,
            "Backing up\tdb-1\tcompleted\t100%\t14.11.2023 22:13:20\t00:01:30\t00:01:30\t"
            "AC000000-0000-0000-0000-00000000000B\t/etc, /home\tSucceeded\n");
}

TEST_F(ListActivities, WorksOutProgressAndTimes) {
  constexpr std::int64_t T = Began;
  const std::string started = "\t14.11.2023 22:13:20\t";
  // The estimate is elapsed time * 100 / the whole percentage shown. 600 s at 25% gives 2400 s, or
  // 00:40:00. 3 of 7 is cut to 42%, so 42 s gives 100 s; the exact fraction would give 98 s.
  const struct {
    // Elapsed time runs to the finish if there is one, otherwise to the timestamp; with neither it
    // stays empty, and without a start all three time cells do. Hours are not wrapped into days:
    // 25 hours show as 25:00:00. In the last case four times 3.6e18 s exceeds a signed 64-bit
    // integer, so the estimate is left empty.
    std::int64_t Start, Finish, Timestamp;
    // 0 of 4 is estimated as if it were 1%, so 1 s gives 100 s. A total of zero shows 0% and an
    // estimate equal to the elapsed time. 4'000'000'000 * 100 does not fit 32 bits, so the
    // percentage needs wider arithmetic.
    std::uint32_t Current, Total;
    // Progress, start, elapsed and estimated time, with the three tabs between them. The check
    // adds three tabs before for name, machine and state, and three after for GUID, resource and
    // result.
    std::string Cells;
  } cases[] = {
      {T, Never, T + 600, 1, 4, "25%" + started + "00:10:00\t00:40:00"},
      {T, Never, T + 42, 3, 7, "42%" + started + "00:00:42\t00:01:40"},
      {T, Never, T + 60, 6, 4, "150%" + started + "00:01:00\t00:00:40"},
      {T, Never, T + 1, 0, 4, "0%" + started + "00:00:01\t00:01:40"},
      {T, Never, T + 1, 5, 0, "0%" + started + "00:00:01\t00:00:01"},
      {T, Never, T + 1, 4'000'000'000, 4'000'000'000, "100%" + started + "00:00:01\t00:00:01"},
      {T, T, T + 9, 1, 4, "25%" + started + "00:00:00\t00:00:00"},
      {T, T + 25L * 3600, Never, 1, 4, "100%" + started + "25:00:00\t25:00:00"},
      {T, Never, Never, 1, 4, "25%" + started + "\t"},
      {Never, Never, T, 1, 4, "25%\t\t\t"},
      {T, Never, T + 3'600'000'000'000'000'000, 1, 4, "25%" + started + "1000000000000000:00:00\t"},
  };
  for (const auto& [start, finish, timestamp, current, total, cells] : cases) {
    Composite progress{{"Current", current}, {"Total", total}};
    if (timestamp != Never)
      progress.Set("Timestamp", timestamp);
    const Composite period{{"StartTime", start}, {"FinishTime", finish}};
    EXPECT_EQ(LineOf({{"Period", period}, {"Progress", progress}}), "\t\t\t" + cells + "\t\t\t\n");
  }
}

TEST_F(ListActivities, LeavesEmptyWhatTheRowDoesNotTell) {
  const std::string empty = "\t\t\t\t\t\t\t\t\t";
  // A name or ID of the wrong type and a state number without a name leave their cells empty and
  // do not fail the command.
  EXPECT_EQ(LineOf({{"Name", 7u}, {"State", 9u}, {"ID", u"text"}}), empty + '\n');
  // Without `Progress` even a known start time is not shown.
  EXPECT_EQ(LineOf({{"Period", Composite{{"StartTime", Began}}}}), empty + '\n');
  // A nil result is no result, whereas a plain `Error()` would show as "Succeeded".
  EXPECT_EQ(LineOf({{"CompletionResult", Unset(Error())}}), empty + '\n');
  EXPECT_EQ(LineOf({{"CompletionResult", Error(0x1A3)}}), empty + "Failed\n");
  // A `Progress` that is present but has no value counts as 0%, unlike a missing one.
  EXPECT_EQ(LineOf({{"Progress", Unit()}}), "\t\t\t0%\t\t\t\t\t\t\n");
}

// The last row tells nothing but its path, so any cell carried over from a fuller row before it
// would show in its line.
TEST_F(ListActivities, EachRowShowsOnlyWhatItTells) {
  // Between the two that are shown, one that the filter leaves out.
  for (const auto path : {u"/etc/full", u"/etc/other", u"/etc/bare"}) {
    Unit row = Activity({{"Details", Sources({path})}});
    // Compared as a view because `path` is a pointer, and `!=` on two pointers would compare
    // addresses, not text.
    if (path != std::u16string_view(u"/etc/bare")) {
      row.Set("Name", u"Backing up a folder");
      row.Set("ID", Activities::IdOf(0xB));
      row.Set("State", 5u);
      row.Set("Details.MachineName", u"db-1");
      row.Set("Period", Composite{{"StartTime", Began}, {"FinishTime", Began + 90}});
      row.Set("Progress", Composite{{"Current", 1u}, {"Total", 4u}});
      row.Set("CompletionResult", Error());
    }
    Model.Add(row);
  }
  EXPECT_EQ(Halvcmd("list activities --output=raw --filter_resource=full,bare").Out,
            "Backing up a folder\tdb-1\tcompleted\t100%\t14.11.2023 22:13:20\t00:01:30\t"
            "00:01:30\tAC000000-0000-0000-0000-00000000000B\t/etc/full\tSucceeded\n"
            "\t\t\t\t\t\t\t\t/etc/bare\t\n");
}

TEST_F(ListActivities, NamesARestoredMachineWhenThereAreNoSources) {
  // The planned name is set in every case, so a case that expects something else also proves that
  // its value goes before it.
  const auto restoring = [](Composite options, Unit details = Sources({})) {
    details.Set("Argument.VmOptions", std::move(options));
    details.Set("Argument.Restore.VM.Name", u"planned");
    return details;
  };
  // Sources win over the machine. Then the order is `VMName`, `VMConfig` before `VMID`, and the
  // planned name last; a nil `VMName` is passed over. `VMServerID` is shown in the form of a GUID.
  const std::pair<Unit, std::string> cases[] = {
      {restoring({{"VMName", u"web"}}, Sources({u"/etc"})), "/etc"},
      {restoring({{"VMName", u"web"}, {"VMConfig", u"web.cfg"}}), "web"},
      {restoring({{"VMName", Unset(u"")}, {"VMConfig", u"web.cfg"}, {"VMID", u"7"}}), "web.cfg"},
      {restoring({{"VMServerID", Activities::IdOf(1)}}), "AC000000-0000-0000-0000-000000000001"},
      {restoring({}), "planned"},
  };
  for (const auto& [details, resource] : cases)
    EXPECT_EQ(LineOf({{"Details", details}}), "\t\t\t\t\t\t\t\t" + resource + "\t\n");
}

TEST_F(ListActivities, FiltersSelectAmongTheUsersOwnWork) {
  // The state number also makes the ID, so the GUID ending in 5 selects the activity in state 5.
  const auto add = [&](const char16_t* name, std::uint32_t state, const char16_t* path) {
    Model.Add(Activity({{"Name", name},
                        {"ID", Activities::IdOf(state)},
                        {"State", state},
                        {"Details", Sources({path})}}));
  };
  add(u"c", 5, u"/srv/Data");
  add(u"r", 1, u"/home");
  add(u"w", 4, u"/data/db");
  // Running like "r", but of the "System" kind, so no case lists it, not even the one without
  // filters.
  Model.Add(Activity({{"Name", u"s"}, {"State", 1u}}, u"System"));

  // Values within a filter are alternatives, while separate filters must all match: "home,db" fits
  // r and w, "completed,running" fits c and r, and together they leave r. Resources match on part
  // of a path in either letter case. "waiting" does not stand for "Waiting_For_Children", and a
  // leading "All" lifts the state filter whatever follows.
  const std::pair<std::string, std::string> cases[] = {
      {"", "crw"},
      {"--filter_state=Waiting_For_Children,RUNNING", "rw"},
      {"--filter_state=paused,waiting", ""},
      {"--filter_state=All,nonsense", "crw"},
      {"--filter_guid=ac000000-0000-0000-0000-000000000005", "c"},
      {"--filter_resource=DATA", "cw"},
      {"--filter_resource=nothing,ALL", "crw"},
      {"--filter_resource=home,db --filter_state=completed,running", "r"},
  };
  for (const auto& [filters, names] : cases)
    EXPECT_EQ(Names(filters), names) << filters;
}

// The command checks the answer against the IDs it asked for. Rows keep the service's order, and
// an ID without a row is no error, but a foreign, missing or repeated ID is refused.
TEST_F(ListActivities, HoldsTheRowsAskedForByIdToThoseIds) {
  const auto row = [](const char16_t* name, std::size_t id) {
    return Activity({{"Name", name}, {"ID", Activities::IdOf(id)}, {"State", 5u}});
  };
  const std::string one = "--filter_guid=ac000000-0000-0000-0000-000000000001";
  // IDs are given in both letter cases, and messages show them in capitals. The third case repeats
  // one ID in the other case; its message speaks of a single activity, so the two count as one.
  const std::string two = one + ",AC000000-0000-0000-0000-000000000002";
  const struct {
    std::string Filter;
    /// What the service answers, whatever it was asked.
    Array Rows;
    /// The names listed, or the refusal.
    std::string Outcome;
  } cases[] = {
      {two, {row(u"b", 2), row(u"a", 1)}, "ba"},
      {two, {row(u"b", 2)}, "b"},
      {one + ",AC000000-0000-0000-0000-000000000001",
       {row(u"a", 1), row(u"c", 3)},
       "Asked for the activity whose ID is 'AC000000-0000-0000-0000-000000000001', the service "
       "answered with one whose ID is 'AC000000-0000-0000-0000-000000000003'."},
      {two,
       {row(u"c", 3)},
       "Asked for each activity whose ID is one of 'AC000000-0000-0000-0000-000000000001', "
       "'AC000000-0000-0000-0000-000000000002', the service answered with one whose ID is "
       "'AC000000-0000-0000-0000-000000000003'."},
      {one, {Activity({{"Name", u"a"}})}, "the service answered with one whose ID is ''."},
      {two,
       {row(u"a", 1), row(u"b", 2), row(u"twin", 1)},
       "More than one activity has the ID 'AC000000-0000-0000-0000-000000000001': 'a' "
       "(AC000000-0000-0000-0000-000000000001), 'twin' (AC000000-0000-0000-0000-000000000001)."},
  };
  for (const auto& [filter, rows, outcome] : cases) {
    SCOPED_TRACE(filter + " -> " + outcome);
    // A copy: the service may still be serving the last view when the cases are gone.
    Model.Answer([rows](const Dml::ViewSpec&) { return Fake::DataModel::Script{.Rows = rows}; });
    const auto run = Halvcmd("list activities --output=raw " + filter);
    // A refusal that fails to come is caught here too, since the names listed cannot equal the
    // text of a message.
    if (run.Status == 0) {
      EXPECT_EQ(Names(filter), outcome);
      continue;
    }
    EXPECT_THAT(run, FailedWith(0x1512071, outcome));
    // Nothing of a contradicted answer is shown.
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(ListActivities, RefusesAHostileAnswerAtItsFirstContradictionWithoutReadingTheRest) {
  const std::string one = "--filter_guid=ac000000-0000-0000-0000-000000000001";
  // The service answers every activity, whatever it was asked, and its answer never ends: the
  // connection closes in the middle of it. The second row decides, and what follows is not
  // waited for.
  const auto rows = [](std::size_t first) {
    Array answered;
    for (std::size_t id = first; id < first + 20000; ++id)
      answered.push_back(Activity({{"Name", u"n"}, {"ID", Activities::IdOf(id)}}));
    return answered;
  };
  const struct {
    Array Rows;
    std::string Refusal;
  } cases[] = {
      {rows(1),
       "Asked for the activity whose ID is 'AC000000-0000-0000-0000-000000000001', the service "
       "answered with one whose ID is 'AC000000-0000-0000-0000-000000000002'."},
      {[&] {
         Array twins = rows(2);
         // The twins go in front of rows that start at ID 2, so the repeated ID in the second row
         // is met before the first ID that was not asked for.
         twins.insert(twins.begin(), {Activity({{"Name", u"a"}, {"ID", Activities::IdOf(1)}}),
                                      Activity({{"Name", u"b"}, {"ID", Activities::IdOf(1)}})});
         return twins;
       }(),
       "More than one activity has the ID 'AC000000-0000-0000-0000-000000000001': 'a' "
       "(AC000000-0000-0000-0000-000000000001), 'b' (AC000000-0000-0000-0000-000000000001)."},
  };
  for (const auto& [answered, refusal] : cases) {
    SCOPED_TRACE(refusal);
    Model.Answer(
        [answered](const Dml::ViewSpec&) { return Fake::DataModel::Script{.Rows = answered}; });
    Service.Misbehave(Dml::ViewManagement::ViewManager::OpenStaticView, Fake::Fault::Cut);
    const auto run = Halvcmd("list activities --output=raw " + one);
    // A command that read the whole answer before checking it would run into the cut connection
    // and report that instead.
    EXPECT_THAT(run, FailedWith(0x1512071, refusal));
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(ListActivities, SendsEachValueOnceAndInOrder) {
  Names("--filter_state=completed,running,completed");

  // Running is 1 and completed is 5: the three values given become {1, 5}, sorted and without the
  // repeat. The comparison covers the whole pattern, so the request also names the "Business"
  // kind.
  Unit pattern = Activity({{"State", Unit(0u).AddTrait("ValueIn", Array{1u, 5u})}});
  EXPECT_EQ(*Model.GetSpecs().at(0).Pattern, pattern);
}

TEST_F(ListActivities, RefusesBadFiltersBeforeItAsks) {
  const std::string braced = "{AC000000-0000-0000-0000-000000000001}";
  EXPECT_THAT(Halvcmd("list activities --filter_state"),
              FailedWith(0x1510042, "Value of parameter 'filter_state' is empty."));
  // After another value "all" is an unknown state, while at the head of the list it lifts the
  // filter.
  EXPECT_THAT(Halvcmd("list activities --filter_state=completed,all,running"),
              AllOf(FailedWith(0x1510025, "Unknown value 'all' for filter 'filter_state'."),
                    FailedWith(0x1510019)));
  EXPECT_THAT(Halvcmd("list activities --filter_guid=" + braced),
              AllOf(FailedWith(0x1510025, "'" + braced + "' for filter 'filter_guid'"),
                    FailedWith(0xE60005)));
  // Holds for the three runs above together: none got as far as opening a view.
  EXPECT_THAT(Model.GetSpecs(), testing::IsEmpty());
}

TEST_F(ListActivities, FailsWithTheReportOrWithARowThatIsDamaged) {
  // Unlike a `Name` of the wrong type, which leaves its cell empty, a `MachineName` of the wrong
  // type fails the command.
  Model.Add(Activity({{"Details", Composite{{"MachineName", 7u}}}}));
  EXPECT_THAT(Halvcmd("list activities"), FailedWith(Por::Code::TypeMismatch));

  Model.Provide([](const Dml::ViewSpec&) -> Array { throw Error(0x1A3); });
  const auto run = Halvcmd("list activities");
  EXPECT_THAT(run, FailedWith(0x1A3));
  // Not even the column headings are printed when the report itself fails.
  EXPECT_EQ(run.Out, "");
}

TEST_F(ListActivities, PrintsTheRowsBeforeOneThatCannotBeRead) {
  namespace ViewManager = Dml::ViewManagement::ViewManager;
  std::vector<Por::SharedUnit> none;
  // The stub writes a well-formed reply with three rows, which is then damaged as text.
  const auto stub = MakeStub(ViewManager::OpenStaticView, [](const auto&, auto& rows) {
    for (const char16_t* name : {u"a", u"b", u"c"})
      rows.push_back(Por::Share(Activity({{"Name", name}})));
  });
  std::string reply =
      stub.Serve(ViewManager::MakeOpenStaticViewRequest({}, none)->WriteRequestPacket());
  // The last "<item>" is the third row, and 7 is the length of "<value>", so the edit falls on the
  // start of that row's value. Four characters replace four, which keeps the length of the reply.
  reply.replace(reply.find("<value>", reply.rfind("<item>")) + 7, 4, "!!!!");
  Service.HandlePackets(ViewManager::OpenStaticView, [reply](Fake::Call&) { return reply; });

  const auto run = Halvcmd("list activities --output=raw");
  EXPECT_THAT(run, FailedWith(0xB90401));
  // `Names` does not fit here, as it runs the command itself and expects it to succeed.
  std::istringstream lines(run.Out);
  std::string names;
  for (std::string line; std::getline(lines, line);)
    names += line.substr(0, line.find('\t'));
  EXPECT_EQ(names, "ab");
}

TEST_F(ListActivities, ListsPastTheLimitOfAView) {
  Model.AddAll(Array(2500, Activity({{"Name", u"a"}})));
  // Each row adds one letter, so a row lost or repeated where one view ends and the next begins
  // would change the length.
  EXPECT_EQ(Names(""), std::string(2500, 'a'));
}

TEST_F(ListActivities, EndsAsToldWhileItsRowsArePrinted) {
  // 220 KB of rows, more than a pipe and one read of it hold. Its output is read no further than
  // the first row, so that it waits to print the rest, with more of the reply read and the rest
  // of it on its way, however quickly it reads.
  Model.AddAll(Array(20000, Activity({{"Name", u"a"}})));
  for (const int signal : {SIGINT, SIGTERM}) {
    auto process = Start("list activities --output=raw");
    // Waiting for the first row makes sure that the signal arrives during printing and not during
    // start-up.
    process.AwaitOutput("a\t");
    process.Signal(signal);
    // A negative status is the signal that ended the process, so the command must die of it and
    // not exit with a code of its own.
    EXPECT_EQ(process.Wait().Status, -signal);
  }
  EXPECT_EQ(Halvcmd("list activities --output=raw", {.ClosedOutput = true}).Status, -SIGPIPE);
  // Writing to /dev/full fails for lack of space without raising a signal, so here the command has
  // to notice the failure and report an error.
  const auto full = Halvcmd("list activities --output=raw", {.OutputFile = "/dev/full"});
  EXPECT_THAT(full, FailedWith(0x1520010));
}

}  // namespace
}  // namespace Testing
