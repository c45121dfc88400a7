#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using Common::Guid;
using Fake::Activities;
using Por::Array;
using Por::Composite;
using Por::Unit;

/// 14.11.2023 22:13:20 UTC
constexpr std::int64_t Began = 1'700'000'000;

const Launch InUtc{.Environment = {{"TZ", "UTC"}}};

Unit Task(const char16_t* name, Composite statistics = {}, Guid plan = {}) {
  Unit row =
      Composite{{"TaskObject", Composite{{"ID", Guid{}}, {"Name", name}, {"CreatorID", plan}}}};
  if (!statistics.empty())
    row.Set("Statistics", std::move(statistics));
  return row.AddTrait("Is", u"TaskManagement::DeployedTask");
}

Unit Plan(Guid id, Unit name) {
  return Unit(Composite{{"ID", id}, {"Name", std::move(name)}})
      .AddTrait("Is", u"Gtob::Dto::ProtectionPlan");
}

Composite Owned(const char16_t* owner, std::uint32_t state = 1, std::uint32_t result = 1) {
  return {{"Owner", Composite{{"Name", owner}}}, {"State", state}, {"LastResult", result}};
}

class ListTasks : public CliTest {
protected:
  /// The names that a listing shows, run together.
  std::string Names(const std::string& filters) {
    const auto run = Halvcmd("list tasks --output=raw " + filters);
    EXPECT_THAT(run, Succeeded()) << filters;
    return FirstCells(run.Out);
  }

  const Guid Nightly = Activities::IdOf(0xA1);
  const Guid Weekly = Activities::IdOf(0xA2);
};

TEST_F(ListTasks, ShowsEveryColumnWithThePlansName) {
  Composite statistics = Owned(u"ann", 6, 4);
  statistics.Set("LastRunTime", Began);
  statistics.Set("LastFinishTime", Began + 90);
  Unit task = Task(u"Nightly run", std::move(statistics), Nightly);
  task.Set("TaskObject.ID", Activities::IdOf(0x7));
  Model.Add(task);
  Model.Add(Plan(Nightly, u"Nightly"));
  Model.Add(Plan(Weekly, u"Weekly"));

  const auto run = Halvcmd("list tasks", InUtc);
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::MatchesRegex(
                           "Name +State +Last Result +Last Start +Last Finish +User +GUID +"
                           "Plan GUID +Plan Name\n[- ]+\nNightly run +waitingrunning .*"));
  EXPECT_EQ(Halvcmd("list tasks --output=raw", InUtc).Out,
            "Nightly run\twaitingrunning\tsucceded_with_warnings\t14.11.2023 22:13:20\t"
            "14.11.2023 22:14:50\tann\tAC000000-0000-0000-0000-000000000007\t"
            "AC000000-0000-0000-0000-0000000000A1\tNightly\n");
}

TEST_F(ListTasks, LeavesEmptyWhatTheRowDoesNotTell) {
  const struct {
    Unit Row;
    std::string Line;
  } cases[] = {
      // Never run, its flags unknown, no plan: no lookup either.
      {Task(u"a", Owned(u"bo", 32, 0)),
       "a\t\t\t\t\tbo\t00000000-0000-0000-0000-000000000000\t\t\n"},
      {Task(u"b", Owned(u"bo", 17, 31)),
       "b\tidlestopping\tnot_run_yetsucceededsucceded_with_warningsfailedstopped\t\t\tbo\t"
       "00000000-0000-0000-0000-000000000000\t\t\n"},
      // No statistics at all; a plan that is gone leaves its name empty.
      {Task(u"c", {}, Weekly),
       "c\t\t\t\t\t\t00000000-0000-0000-0000-000000000000\tAC000000-0000-0000-0000-"
       "0000000000A2\t\n"},
      // Values of another kind.
      {Task(u"d", {{"State", u"idle"}, {"LastRunTime", u"never"}, {"Owner", 7u}}),
       "d\t\t\t\t\t\t00000000-0000-0000-0000-000000000000\t\t\n"},
  };
  for (const auto& [row, line] : cases) {
    const auto id = Model.Add(row);
    const auto run = Halvcmd("list tasks --output=raw");
    Model.Remove(id);
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out, line);
  }
}

TEST_F(ListTasks, ReadsOnePlanForEachTaskThatAPlanMade) {
  Model.Add(Task(u"a", {}, Nightly));
  Model.Add(Task(u"b"));
  Model.Add(Task(u"c", {}, Nightly));
  Model.Add(Task(u"d", {}, Weekly));
  Model.Add(Plan(Nightly, u"Nightly"));
  Model.Add(Plan(Weekly, Unit(u"").AddTrait("Nil")));

  const auto run = Halvcmd("list tasks --output=raw");
  EXPECT_THAT(run, Succeeded());
  const std::string cells = "\t\t\t\t\t\t00000000-0000-0000-0000-000000000000\t";
  EXPECT_EQ(run.Out, "a" + cells + "AC000000-0000-0000-0000-0000000000A1\tNightly\n" +      //
                         "b" + cells + "\t\n" +                                             //
                         "c" + cells + "AC000000-0000-0000-0000-0000000000A1\tNightly\n" +  //
                         "d" + cells + "AC000000-0000-0000-0000-0000000000A2\t\n");
  const auto specs = Model.GetSpecs();
  ASSERT_EQ(specs.size(), 4u);
  EXPECT_EQ(*specs[1].Pattern,
            Unit(Composite{{"ID", Nightly}}).AddTrait("Is", u"Gtob::Dto::ProtectionPlan"));
}

TEST_F(ListTasks, KeepsItsRowsWhenAPlanCannotBeRead) {
  Model.Add(Task(u"a", {}, Nightly));
  Model.Add(Plan(Nightly, u"Nightly"));
  // Only the plans' pattern names an "ID" of its own.
  Model.Provide([](const Dml::ViewSpec& spec) -> Array {
    if (spec.Pattern->Find("ID") != nullptr)
      throw Common::Error(0x1A3);
    return {};
  });
  const auto run = Halvcmd("list tasks --output=raw");
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::EndsWith("\tAC000000-0000-0000-0000-0000000000A1\t\n"));
}

TEST_F(ListTasks, RefusesThePlanNameOfAnotherPlanOrOfTwo) {
  Model.Add(Task(u"a", {}, Nightly));
  const struct {
    Array Plans;
    std::string Refusal;
  } cases[] = {
      {{Plan(Weekly, u"Weekly")},
       "Asked for the backup plan whose ID is 'AC000000-0000-0000-0000-0000000000A1', the service "
       "answered with one whose ID is 'AC000000-0000-0000-0000-0000000000A2'."},
      {{Plan(Nightly, u"Nightly"), Plan(Nightly, u"Twin")},
       "More than one backup plan has the ID 'AC000000-0000-0000-0000-0000000000A1': Nightly, "
       "Twin."},
  };
  for (const auto& [plans, refusal] : cases) {
    Model.Answer([plans](const Dml::ViewSpec& spec) -> std::optional<Fake::DataModel::Script> {
      if (spec.Pattern->HasTraitWithValue("Is", u"Gtob::Dto::ProtectionPlan"))
        return Fake::DataModel::Script{.Rows = plans};
      return std::nullopt;
    });
    const auto run = Halvcmd("list tasks --output=raw");
    EXPECT_THAT(run, FailedWith(0x1512071, refusal + " Nothing was done."));
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(ListTasks, HoldsTheTasksAskedForByPlanToThosePlans) {
  const Guid other = Activities::IdOf(0xA3);
  const std::string nightly = Common::GuidToString(Nightly);
  const struct {
    std::string Filter;
    /// What the service answers, whatever it was asked.
    Array Tasks;
    /// The names listed, or the refusal.
    std::string Outcome;
  } cases[] = {
      // One plan makes many tasks.
      {nightly, {Task(u"a", {}, Nightly), Task(u"b", {}, Nightly)}, "ab"},
      {nightly + "," + Common::GuidToString(Weekly),
       {Task(u"w", {}, Weekly), Task(u"a", {}, Nightly)},
       "wa"},
      {nightly,
       {Task(u"a", {}, Nightly), Task(u"c", {}, other)},
       "Asked for each task whose plan ID is 'AC000000-0000-0000-0000-0000000000A1', the service "
       "answered with one whose plan ID is 'AC000000-0000-0000-0000-0000000000A3'."},
      // A task that no plan made is none of a plan's.
      {nightly,
       {Task(u"n")},
       "Asked for each task whose plan ID is 'AC000000-0000-0000-0000-0000000000A1', the service "
       "answered with one whose plan ID is '00000000-0000-0000-0000-000000000000'."},
  };
  for (const auto& [filter, tasks, outcome] : cases) {
    SCOPED_TRACE(filter + " -> " + outcome);
    Model.Answer([tasks](const Dml::ViewSpec& spec) -> std::optional<Fake::DataModel::Script> {
      if (spec.Pattern->HasTraitWithValue("Is", u"TaskManagement::DeployedTask"))
        return Fake::DataModel::Script{.Rows = tasks};
      return std::nullopt;
    });
    const auto run = Halvcmd("list tasks --output=raw --filter_plan_guid=" + filter);
    if (run.Status == 0) {
      EXPECT_EQ(FirstCells(run.Out), outcome);
      continue;
    }
    EXPECT_THAT(run, FailedWith(0x1512071, outcome + " Nothing was done."));
    EXPECT_EQ(run.Out, "");
  }
}

TEST_F(ListTasks, FiltersTravelInThePattern) {
  Model.Add(Task(u"i", Owned(u"ann", 1, 2), Nightly));
  Model.Add(Task(u"r", Owned(u"Ann", 4, 4), Weekly));
  Model.Add(Task(u"n", Owned(u"bo", 8, 8)));
  Model.Add(Task(u"w", Owned(u"bo", 6, 16), Nightly));

  const std::pair<std::string, std::string> cases[] = {
      {"", "irnw"},
      // A value is one state, not one of its flags.
      {"--filter_state=RUNNING", "r"},
      {"'--filter_state=need interaction,Idle'", "in"},
      {"--filter_state=All,nonsense", "irnw"},
      {"--filter_last_result=succeded_with_warnings,FAILED", "rn"},
      {"--filter_user=ann", "i"},
      {"--filter_user=ann,Ann", "ir"},
      {"--filter_plan_guid=ac000000-0000-0000-0000-0000000000a1", "iw"},
      {"--filter_plan_guid=all", "irnw"},
      {"--filter_user=bo '--filter_state=need interaction,idle'", "n"},
      {"--filter_user=bo --filter_last_result=stopped --filter_plan_guid=" +
           Common::GuidToString(Weekly),
       ""},
  };
  for (const auto& [filters, names] : cases)
    EXPECT_EQ(Names(filters), names) << filters;
}

TEST_F(ListTasks, SendsEachFilterAsAValueIn) {
  Names(
      "--filter_plan_guid=AC000000-0000-0000-0000-0000000000A1 --filter_user=Ann,ann "
      "--filter_state=running,idle,running --filter_last_result=stopped");

  Unit pattern = Unit(Composite{}).AddTrait("Is", u"TaskManagement::DeployedTask");
  pattern.Set("Statistics.LastResult", Unit(0u).AddTrait("ValueIn", Array{16u}));
  pattern.Set("Statistics.State", Unit(0u).AddTrait("ValueIn", Array{1u, 4u}));
  pattern.Set("Statistics.Owner.Name", Unit(u"").AddTrait("ValueIn", Array{u"Ann", u"ann"}));
  pattern.Set("TaskObject.CreatorID", Unit(Guid{}).AddTrait("ValueIn", Array{Nightly}));
  EXPECT_EQ(*Model.GetSpecs().at(0).Pattern, pattern);
}

TEST_F(ListTasks, RefusesBadFiltersBeforeItAsks) {
  const struct {
    std::string Filter;
    Common::ErrorCode Nested;
    std::string Text;
  } cases[] = {
      // As the help spells it; the list itself has always spelt it otherwise.
      {"--filter_last_result=succeeded_with_warnings", 0x1510019,
       "Unknown value 'succeeded_with_warnings' for filter 'filter_last_result'."},
      {"--filter_state=idle,all", 0x1510019, "Unknown value 'all' for filter 'filter_state'."},
      {"--filter_state=need_interaction", 0x1510019, "'need_interaction'"},
      // Letters of other scripts whose low byte is that of a Latin one, or zero.
      {"--filter_state=\u0169dle", 0x1510019, "for filter 'filter_state'"},
      {"--filter_state=idle\u0100x", 0x1510019, "for filter 'filter_state'"},
      {"--filter_last_result=\u0166ailed", 0x1510019, "for filter 'filter_last_result'"},
      {"--filter_plan_guid=nightly", 0xE60005, "Unknown value 'nightly' for filter"},
  };
  for (const auto& [filter, nested, text] : cases) {
    EXPECT_THAT(Halvcmd("list tasks " + filter),
                AllOf(FailedWith(0x1510025, text), FailedWith(nested)))
        << filter;
  }
  EXPECT_THAT(Halvcmd("list tasks --filter_user"),
              FailedWith(0x1510042, "Value of parameter 'filter_user' is empty."));
  // An option that the command does not know is named before its refusal of the others.
  EXPECT_THAT(Halvcmd("list tasks --filter_state=nonsense --filter_colour=red"),
              FailedWith(0x1510050, "filter_colour"));
  EXPECT_THAT(Halvcmd("list tasks --filter_colour=red"), FailedWith(0x1510050, "filter_colour"));
  EXPECT_THAT(Model.GetSpecs(), testing::IsEmpty());
}

TEST_F(ListTasks, FailsWithTheReportAfterTheRowsBeforeIt) {
  Model.Provide([](const Dml::ViewSpec&) -> Array { throw Common::Error(0x1A3); });
  const auto run = Halvcmd("list tasks --output=raw");
  EXPECT_THAT(run, FailedWith(0x1A3));
  EXPECT_EQ(run.Out, "");
}

}  // namespace
}  // namespace Testing
