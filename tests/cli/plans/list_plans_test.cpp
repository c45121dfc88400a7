/*
 * Runs "list plans" against a fake service and checks the printed rows, the refusals and the
 * queries that the command sent. Each test fills the data model with plan and protection rows,
 * launches the command and reads its output; the specs that the model recorded show what was
 * asked. For the machine's own service the command reads the plans, then each plan's protections,
 * and joins them into one row. With "--service=hms" it reads the plans alone and shows other
 * columns. The model keeps its rows between the launches of one test, so loops that reuse an id
 * remove their rows.
 */
#include <sstream>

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

// The zone is fixed so that the expected times do not depend on the machine that runs the tests.
// In November Berlin is one hour ahead: 22:13:20 UTC shows there as 23:13:20.
const Launch InUtc{.Environment = {{"TZ", "UTC"}}};
const Launch InBerlin{.Environment = {{"TZ", "Europe/Berlin"}}};

// The "Is" trait gives the row its type, which the command's patterns ask for. The fields in
// `more` are set on top of the id and the name.
Unit Plan(Guid id, const char16_t* name, Composite more = {}) {
  Composite plan{{"ID", id}, {"Name", name}};
  for (auto& [key, value] : more)
    plan.Set(key, std::move(value));
  return Unit(std::move(plan)).AddTrait("Is", u"Gtob::Dto::ProtectionPlan");
}

Unit Protection(Guid plan, std::uint32_t status, Composite more = {}) {
  Composite protection{{"PlanID", plan}, {"Status", status}};
  for (auto& [key, value] : more)
    protection.Set(key, std::move(value));
  return Unit(std::move(protection)).AddTrait("Is", u"Gtob::Dto::Protection");
}

// The account sits four levels deep in the plan. The User column shows it only when no protection
// names an owner.
Composite RunsAs(const char16_t* user) {
  return {{"Options",
           Composite{{"CommonParameters", Composite{{"Account", Composite{{"UserName", user}}}}}}}};
}

class ListPlans : public CliTest {
protected:
  /// The names of the plans that a listing shows, run together.
  std::string Names(const std::string& options) {
    const auto run = Halvcmd("list plans --output=raw " + options);
    // An ASSERT macro returns from its function without a value, so it cannot stand in one that
    // returns a string. EXPECT notes the failure, and the caller goes on to compare the names.
    EXPECT_THAT(run, Succeeded()) << options;
    return FirstCells(run.Out);
  }

  // The argument becomes the end of the printed GUID: 0xA1 gives
  // "AC000000-0000-0000-0000-0000000000A1", the text that the expected rows spell out.
  const Guid Nightly = Activities::IdOf(0xA1);
  const Guid Weekly = Activities::IdOf(0xA2);
};

TEST_F(ListPlans, ShowsAPlanWithWhatItsProtectionsTell) {
  Model.Add(Plan(Nightly, u"Nightly", RunsAs(u"backup")));
  // This protection gives the row its times and its owner. "ann" is shown in place of the plan's
  // own account "backup", and the next start, 86400 seconds later, is the same time on the next
  // day.
  Model.Add(Protection(Nightly, 20,
                       {{"LastStartTime", Began},
                        {"NextStartTime", Composite{{"Time", Began + 86400}}},
                        {"Owner", u"ann"}}));
  // The last one wins, field by field: it tells no times, and no owner.
  Model.Add(Protection(Nightly, 50, {{"NextStartTime", Composite{{"Trigger", 1u}}}}));

  const auto run = Halvcmd("list plans", InUtc);
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::MatchesRegex("Name +State +Status +Last Start +User +GUID +"
                                             "Next Start +Enabled\n[- ]+\nNightly +running .*"));
  // "running" and "ok" come from code 50 of the later protection. The three cells before the last
  // start take 7 + 1 + 7 + 1 + 2 + 1 = 19 characters with their tabs, so the start begins at
  // offset 19 and, as "dd.mm.yyyy hh:mm:ss", is 19 long.
  const std::string row =
      "Nightly\trunning\tok\t14.11.2023 22:13:20\tann\tAC000000-0000-0000-0000-0000000000A1\t"
      "15.11.2023 22:13:20\ttrue\n";
  EXPECT_EQ(Halvcmd("list plans --output=raw", InUtc).Out, row);
  // Local time unless told otherwise.
  EXPECT_EQ(Halvcmd("list plans --output=raw", InBerlin).Out.substr(19, 19), "14.11.2023 23:13:20");
  // The option outweighs the zone of the environment, so the whole row is the same as under UTC.
  EXPECT_EQ(Halvcmd("list plans --output=raw --utc", InBerlin).Out, row);
}

TEST_F(ListPlans, ShowsOnlyPlansWithAProtection) {
  // An empty Line means that the plan is not listed. The listed cases also fix the defaults: a
  // missing Enabled shows as true, and so does 2, while 0 shows as false; a last start of 0 is a
  // blank cell; a missing name still gives a row.
  const struct {
    Unit Plan;
    std::optional<Unit> Protection;
    std::string Line;
  } cases[] = {
      // The plan's own account, as no protection names an owner; a status of no table.
      {Plan(Nightly, u"a", RunsAs(u"backup")), Protection(Nightly, 99),
       "a\t\t\t\tbackup\tAC000000-0000-0000-0000-0000000000A1\t\ttrue\n"},
      {Plan(Nightly, u"b", {{"Enabled", 0u}}),
       Protection(Nightly, 5, {{"LastStartTime", std::int64_t{0}}}),
       "b\tidle\tunknown\t\t\tAC000000-0000-0000-0000-0000000000A1\t\tfalse\n"},
      {Plan(Nightly, u"c", {{"Enabled", 2u}}), Protection(Nightly, 70),
       "c\tneed_interaction\tok\t\t\tAC000000-0000-0000-0000-0000000000A1\t\ttrue\n"},
      {Unit(Composite{{"ID", Nightly}}).AddTrait("Is", u"Gtob::Dto::ProtectionPlan"),
       Protection(Nightly, 0), "\tidle\tok\t\t\tAC000000-0000-0000-0000-0000000000A1\t\ttrue\n"},
      {Plan(Nightly, u"no protection"), std::nullopt, ""},
      {Plan(Nightly, u"another's protection"), Protection(Weekly, 0), ""},
      {Unit(Composite{{"Name", u"no id"}}).AddTrait("Is", u"Gtob::Dto::ProtectionPlan"),
       Protection(Guid(), 0), ""},
  };
  for (const auto& [plan, protection, line] : cases) {
    const auto planRow = Model.Add(plan);
    // A case without a protection adds a bare number instead, which has no "Is" trait and so is
    // neither plan nor protection. There is then a row id to remove in either case.
    const auto protectionRow = protection ? Model.Add(*protection) : Model.Add(Unit(0u));
    const auto run = Halvcmd("list plans --output=raw");
    // The next case uses the same plan id, so rows left here would join its listing.
    Model.Remove(planRow);
    Model.Remove(protectionRow);
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out, line);
  }
}

TEST_F(ListPlans, ReadsThePlansAndThenEachPlansProtections) {
  for (std::uint8_t plan = 1; plan <= 3; ++plan) {
    Model.Add(Plan(Activities::IdOf(plan), u"p"));
    Model.Add(Protection(Activities::IdOf(plan), 0));
  }
  EXPECT_THAT(Halvcmd("list plans --filter_user=ann"), Succeeded());

  const auto specs = Model.GetSpecs();
  // One read of the plans and one for each of the three plans. The checks below index into the
  // list, so a wrong size has to end the test here.
  ASSERT_EQ(specs.size(), 4u);
  EXPECT_EQ(*specs[0].Pattern, Unit(Composite{}).AddTrait("Is", u"Gtob::Dto::ProtectionPlan"));
  Unit protections = Unit(Composite{}).AddTrait("Is", u"Gtob::Dto::Protection");
  // The user filter travels in the pattern of the protections; the pattern of the plans, checked
  // above, carries nothing of it.
  protections.Set("Owner", Unit(u"").AddTrait("ValueIn", Array{u"ann"}));
  // Index 0 is the read of the plans, so index 2 is the read for the second plan.
  protections.Set("PlanID", Activities::IdOf(2));
  EXPECT_EQ(*specs[2].Pattern, protections);
}

TEST_F(ListPlans, FiltersSelectTheProtections) {
  const std::pair<std::uint32_t, const char16_t*> protections[] = {
      {0, u"ann"}, {5, u"ann"}, {20, u"Ann"}, {30, u"bo"},
      {40, u"bo"}, {50, u"bo"}, {60, u"bo"},  {70, u"bo"},
  };
  for (std::uint8_t i = 0; i < std::size(protections); ++i) {
    const Guid id = Activities::IdOf(i + 1);
    // The plan's letter stands for its place in the table: 'a' has code 0, 'c' has 20, 'h' has 70.
    // An expected "cd" thus means codes 20 and 30.
    Model.Add(Plan(id, std::u16string(1, u'a' + i).c_str()));
    Model.Add(Protection(id, protections[i].first, {{"Owner", protections[i].second}}));
  }

  // States match in any case, as "WAITING" shows, but users match exactly: "ann" leaves out the
  // plan of "Ann". "All" in first place lifts the filter, and the value after it is not checked.
  // With both filters a code must be in both sets: idle gives a, c and d, error and warning leave
  // c and d.
  const std::pair<std::string, std::string> cases[] = {
      {"", "abcdefgh"},
      // Code 5 shows as idle, but the filter "idle" leaves it out.
      {"--filter_state=idle", "acd"},
      {"--filter_status=unknown", "b"},
      {"--filter_state=WAITING", "eg"},
      {"--filter_state=need_interaction,running", "fh"},
      {"--filter_status=ok", "aefgh"},
      {"--filter_status=All,nonsense", "abcdefgh"},
      {"--filter_state=idle --filter_status=error,warning", "cd"},
      // No code is in both: nothing is listed.
      {"--filter_state=running --filter_status=error", ""},
      {"--filter_user=ann", "ab"},
      {"--filter_user=ann,Ann --filter_state=idle", "ac"},
  };
  for (const auto& [filters, names] : cases)
    EXPECT_EQ(Names(filters), names) << filters;
}

TEST_F(ListPlans, SendsTheCodesOfBothFiltersAsOneValueIn) {
  Model.Add(Plan(Nightly, u"Nightly"));
  // With a single plan the last spec is the read of its protections. Find is dereferenced
  // unchecked, so the filters passed here must be ones that put a Status into the pattern.
  const auto patternOf = [&](const std::string& filters) {
    EXPECT_THAT(Halvcmd("list plans " + filters), Succeeded());
    return *Model.GetSpecs().back().Pattern->Find("Status");
  };
  // Code 10 is sent too, though no row of the test above has it. The codes of the two states are
  // merged in ascending order.
  EXPECT_EQ(patternOf("--filter_state=idle,waiting"),
            Unit(0u).AddTrait("ValueIn", Array{0u, 10u, 20u, 30u, 40u, 60u}));
  // Idle alone covers 0, 10, 20 and 30; of these only 0 and 10 are also ok.
  EXPECT_EQ(patternOf("--filter_state=idle --filter_status=ok"),
            Unit(0u).AddTrait("ValueIn", Array{0u, 10u}));
  // The empty list must still be sent. Without the trait the pattern would not limit the status,
  // and every protection would match instead of none.
  EXPECT_EQ(patternOf("--filter_state=running --filter_status=error"),
            Unit(0u).AddTrait("ValueIn", Array{}));
}

TEST_F(ListPlans, RefusesBadFiltersBeforeItAsks) {
  // "all" is refused here because it follows another value. In the last case "idle" is a good
  // state but no status, so a valid first filter does not spare the second its check.
  const std::pair<std::string, std::string> cases[] = {
      {"--filter_status=error,all", "Unknown value 'all' for filter 'filter_status'."},
      {"--filter_state=ok", "Unknown value 'ok' for filter 'filter_state'."},
      {"--filter_state=need\u0100interaction", "for filter 'filter_state'"},
      {"--filter_state=idle --filter_status=idle", "'idle' for filter 'filter_status'"},
  };
  // The management server's listing does not apply these filters, yet it refuses bad ones in the
  // same way.
  for (const std::string service : {"", " --service=hms"}) {
    for (const auto& [filter, text] : cases) {
      EXPECT_THAT(Halvcmd("list plans " + filter + service),
                  AllOf(FailedWith(0x1510025, text), FailedWith(0x1510019)))
          << filter;
    }
    EXPECT_THAT(Halvcmd("list plans --filter_user" + service),
                FailedWith(0x1510042, "Value of parameter 'filter_user' is empty."));
    // An option that the command does not know is named before its refusal of the others.
    EXPECT_THAT(Halvcmd("list plans --filter_state=x --colour=red" + service),
                FailedWith(0x1510050, "Parameter 'colour' is not recognized or not expected."));
  }
  // No launch above left a spec behind, so each refusal came before the first read.
  EXPECT_THAT(Model.GetSpecs(), testing::IsEmpty());
}

TEST_F(ListPlans, FailsWhenAPlansProtectionsCannotBeRead) {
  Model.Add(Plan(Nightly, u"Nightly"));
  Model.Add(Plan(Weekly, u"Weekly"));
  Model.Add(Protection(Nightly, 0));
  Model.Add(Protection(Weekly, 0));
  Model.Provide([&](const Dml::ViewSpec& spec) -> Array {
    // The read of the plans has no PlanID in its pattern, hence the null check. Only the read for
    // Weekly throws; for the others the empty array leaves the model's own rows to answer.
    const Unit* plan = spec.Pattern->Find("PlanID");
    if (plan != nullptr && *plan == Unit(Weekly))
      throw Common::Error(0x1A3, u"The protections are locked.");
    return {};
  });
  const auto run = Halvcmd("list plans --output=raw");
  EXPECT_THAT(run, FailedWith(0x1A3, "The protections are locked."));
  // Rows are printed as each plan is done, so Nightly's stays on the output although the command
  // fails at Weekly.
  EXPECT_THAT(run.Out, testing::StartsWith("Nightly\t"));
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
}

TEST_F(ListPlans, ListsTheManagementServersOwnPlansAsTheyAre) {
  Model.Add(Plan(Nightly, u"Nightly",
                 {{"Origin", 2u},
                  {"OwnerID", Weekly},
                  {"Enabled", 1u},
                  {"Tenant", Composite{{"ID", u"t1"}, {"Locator", u"/t1/"}, {"Name", u"Acme"}}}}));
  // With only an origin, the owner and tenant cells stay blank and Enabled shows as false, unlike
  // in the machine's listing, where a missing value shows as true.
  Model.Add(Plan(Weekly, u"Weekly", {{"Origin", 2u}}));
  Model.Add(Plan(Activities::IdOf(3), u"Local", {{"Origin", 1u}}));

  const auto run = Halvcmd("list plans --service=hms --filter_state=running --utc");
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::MatchesRegex("Name +GUID +Owner +Tenant ID +Tenant Locator +"
                                             "Tenant +Enabled\n[- ]+\nNightly .*"));
  EXPECT_EQ(Halvcmd("list plans --service=hms --output=raw --filter_status=error").Out,
            "Nightly\tAC000000-0000-0000-0000-0000000000A1\tAC000000-0000-0000-0000-0000000000A2\t"
            "t1\t/t1/\tAcme\ttrue\n"
            "Weekly\tAC000000-0000-0000-0000-0000000000A2\t\t\t\t\tfalse\n");
  // The service itself selects by origin, which is why the plan "Local" with origin 1 is in
  // neither listing.
  Unit pattern = Unit(Composite{{"Origin", 2u}}).AddTrait("Is", u"Gtob::Dto::ProtectionPlan");
  EXPECT_EQ(*Model.GetSpecs().back().Pattern, pattern);
  // Two launches made one read each: not even a status filter leads to a read of protections.
  EXPECT_EQ(Model.GetSpecs().size(), 2u);
}

TEST_F(ListPlans, FailsOnAManagementServersValueOfAnotherKind) {
  Model.Add(Plan(Nightly, u"Nightly", {{"Origin", 2u}}));
  // The tenant's name is a number where text is expected. Nightly comes first and is well formed,
  // so its row is out before the failure.
  Model.Add(Plan(Weekly, u"Weekly", {{"Origin", 2u}, {"Tenant", Composite{{"Name", 7u}}}}));
  const auto run = Halvcmd("list plans --service=hms --output=raw");
  EXPECT_THAT(run, FailedWith(0xFA000A));
  EXPECT_THAT(run.Out, testing::StartsWith("Nightly\t"));
}

TEST_F(ListPlans, FailsWithThePlansReport) {
  Model.Provide([](const Dml::ViewSpec&) -> Array { throw Common::Error(0x1A3); });
  EXPECT_THAT(Halvcmd("list plans"), FailedWith(0x1A3));
  EXPECT_THAT(Halvcmd("list plans --service=hms"), FailedWith(0x1A3));
}

TEST_F(ListPlans, ShowsTheIdThatNamesTheRowsPlanToTheCommands) {
  // Two plans of one name, told apart by their ids alone.
  const auto nightly = Model.Add(Plan(Nightly, u"Nightly", {{"Enabled", 0u}}));
  Model.Add(Plan(Weekly, u"Nightly", {{"Enabled", 1u}}));
  Model.Add(Protection(Nightly, 20));
  Model.Add(Protection(Weekly, 20));
  const auto run = Halvcmd("list plans --output=raw", InUtc);
  ASSERT_THAT(run, Succeeded());
  std::vector<std::string> ids;
  std::istringstream rows(run.Out);
  for (std::string row; std::getline(rows, row);) {
    std::istringstream cells(row);
    std::string cell;
    // The GUID is the sixth column, and `cell` keeps the last one read. Blank cells, such as the
    // last start here, still count, as each ends with its own tab.
    for (int column = 0; column <= 5; ++column)
      std::getline(cells, cell, '\t');
    ids.push_back(cell);
  }
  ASSERT_EQ(
      ids, (std::vector<std::string>{Common::GuidToString(Nightly), Common::GuidToString(Weekly)}));
  // The toggle is sent for the disabled one alone: each id finds its own plan.
  Work.On(Common::MakeGuid("A902AEC8-2DCD-11E0-8B92-FD70DFD72085"), [&](Fake::Activity& activity) {
    // The command reads the plan again after the toggle and fails if it is not as asked, so the
    // handler has to store the enabled plan before the activity succeeds.
    Model.Change(nightly, Plan(Nightly, u"Nightly", {{"Enabled", 1u}}));
    activity.Succeed();
  });
  for (const std::string& id : ids)
    EXPECT_THAT(Halvcmd("enable plan --id=" + id), Succeeded()) << id;
  ASSERT_EQ(Work.GetMessages().size(), 1u);
}

}  // namespace
}  // namespace Testing
