#include "base/common/hex_bytes.h"
#include "data/por/walking_route.h"
#include "tests/cli/support/cli_test.h"

namespace Testing {
namespace {

using Common::Error;
using Common::Guid;
using Fake::Activities;
using Por::Composite;
using Por::Unit;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr Guid ToggleId = Common::MakeGuid("A902AEC8-2DCD-11E0-8B92-FD70DFD72085");
constexpr Guid DeleteId = Common::MakeGuid("C006D24E-E6ED-494A-9789-237CD3A814E7");

const std::string Id = "AC000000-0000-0000-0000-0000000000A1";
/// The same plan, as written out by hand.
constexpr Guid Nightly{0xAC000000, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xA1}};

Unit Plan(Guid id, const char16_t* name, std::optional<Unit> enabled = {}) {
  Unit plan = Composite{{"ID", id}, {"Name", name}};
  if (enabled)
    plan.Set("Enabled", *enabled);
  return plan.AddTrait("Is", u"Gtob::Dto::ProtectionPlan");
}

std::string Hex(const Unit& unit) {
  Por::Blob blob;
  Por::Util::WriteUnitToBlob(unit, blob);
  return Common::BytesToHex(blob, Common::LetterCase::Upper);
}

class PlanChanges : public CliTest {
protected:
  /// Has each toggle flip the plan in `row`, as the service does, from the state `enabled`.
  void ServeFlips(Fake::DataModel::RowId row, bool enabled) {
    const auto state = std::make_shared<bool>(enabled);
    Work.On(ToggleId, [this, row, state](Fake::Activity& activity) {
      *state = !*state;
      Model.Change(row, Plan(Nightly, u"Nightly", Unit(*state ? 1u : 0u)));
      activity.Succeed();
    });
  }

  std::size_t CountPlanReads() const {
    return std::ranges::count_if(Model.GetSpecs(), [](const Dml::ViewSpec& spec) {
      return spec.Pattern && spec.Pattern->HasTraitWithValue("Is", u"Gtob::Dto::ProtectionPlan");
    });
  }
};

TEST_F(PlanChanges, ToggleOnlyAPlanThatIsNotAsWanted) {
  const struct {
    std::optional<Unit> Enabled;
    bool IsEnabled;
  } cases[] = {
      {std::nullopt, true}, {Unit(1u), true},  {Unit(1u).AddTrait("Nil"), true},
      {Unit(0u), false},    {Unit(2u), false},
  };
  for (const auto& [enabled, isEnabled] : cases) {
    for (const bool enable : {true, false}) {
      const auto row = Model.Add(Plan(Nightly, u"Nightly", enabled));
      ServeFlips(row, isEnabled);
      const std::size_t before = Work.GetMessages().size();
      const std::size_t reads = CountPlanReads();
      const auto run = Halvcmd((enable ? "enable plan --id=" : "disable plan --id=") + Id);
      EXPECT_THAT(run, Succeeded());
      const std::string state =
          enable ? "Backup plan 'Nightly' is enabled.\n" : "Backup plan 'Nightly' is disabled.\n";
      // A toggle is an activity, whose end is reported before the state.
      const bool sent = isEnabled != enable;
      EXPECT_THAT(run.Out, testing::MatchesRegex((sent ? "\nTotal time: .*\n" : "") + state));
      EXPECT_EQ(Work.GetMessages().size() - before, sent ? 1u : 0u) << isEnabled << enable;
      // The plan is read again after a flip, and only then.
      EXPECT_EQ(CountPlanReads() - reads, sent ? 2u : 1u) << isEnabled << enable;
      Model.Remove(row);
    }
  }
}

TEST_F(PlanChanges, ToggleFailsForAPlanReadBackInAnotherStateThanAsked) {
  // The flip has ended, and the plan read again is not as asked: the service flipped nothing, or
  // flipped it twice, as two clients that each read the plan before the other's flip do; or it
  // is gone, or answered twice, as the first reading would be refused.
  const std::string leftDisabled =
      "Backup plan 'Nightly' was to be enabled, but it is disabled "
      "once the change has ended: another change of the plan may "
      "have undone it.";
  const std::string leftEnabled =
      "Backup plan 'Nightly' was to be disabled, but it is enabled "
      "once the change has ended: another change of the plan may "
      "have undone it.";
  const struct {
    const char* Kind;
    std::string Line;
    std::uint32_t Before;
    std::vector<Unit> After;
    Common::ErrorCode Code;
    std::string Text;
  } cases[] = {
      {"not flipped",
       "enable plan",
       0,
       {Plan(Nightly, u"Nightly", Unit(0u))},
       0x1512081,
       leftDisabled},
      {"not flipped",
       "disable plan",
       1,
       {Plan(Nightly, u"Nightly", Unit(1u))},
       0x1512081,
       leftEnabled},
      {"flipped to another value that is not 1",
       "enable plan",
       0,
       {Plan(Nightly, u"Nightly", Unit(2u))},
       0x1512081,
       leftDisabled},
      {"gone",
       "enable plan",
       0,
       {Plan(Activities::IdOf(0xA2), u"Weekly", Unit(0u))},
       0x151201A,
       "Failed to get the backup plan name."},
      {"twice",
       "disable plan",
       1,
       {Plan(Nightly, u"Nightly", Unit(0u)), Plan(Nightly, u"Twin", Unit(1u))},
       0x1512071,
       "More than one backup plan has the ID '" + Id + "': Nightly, Twin. Nothing was done."},
  };
  for (const auto& [kind, line, before, after, code, text] : cases) {
    const auto row = Model.Add(Plan(Nightly, u"Nightly", Unit(before)));
    std::vector<Fake::DataModel::RowId> added;
    Work.On(ToggleId, [&](Fake::Activity& activity) {
      Model.Remove(row);
      for (const Unit& plan : after)
        added.push_back(Model.Add(plan));
      activity.Succeed();
    });
    const auto run = Halvcmd(line + " --id=" + Id);
    EXPECT_THAT(run, FailedWith(code, text)) << kind << " " << line;
    EXPECT_THAT(run.Out, Not(HasSubstr("Backup plan 'Nightly' is"))) << kind << " " << line;
    for (const auto& each : added)
      Model.Remove(each);
  }
  EXPECT_EQ(Work.GetMessages().size(), std::size(cases));
}

TEST_F(PlanChanges, ToggleWithAsyncPrintsTheIdAloneAndNotAStateToCome) {
  Model.Add(Plan(Nightly, u"Nightly", Unit(1u)));
  Work.NeverEnd();
  const auto run = Halvcmd("disable plan --async --id=" + Id);
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "AC000000-0000-0000-0000-000000000001\n");
  // Nothing is sent for a plan that is as wanted: no activity, and so nothing on standard output,
  // which a script would take for an id.
  const auto asWanted = Halvcmd("enable plan --async --id=" + Id);
  EXPECT_EQ(asWanted.Status, 0);
  EXPECT_EQ(asWanted.Out, "");
  EXPECT_EQ(asWanted.Err, "Backup plan 'Nightly' is enabled.\n");
}

TEST_F(PlanChanges, ToggleSendsThePlansIdAsAnOptional) {
  // A plan of another id before it is passed over.
  Model.Add(Plan(Activities::IdOf(0xA2), u"Weekly", Unit(0u)));
  ServeFlips(Model.Add(Plan(Nightly, u"Nightly", Unit(0u))), false);
  const auto run = Halvcmd("enable plan --log=log --id=ac000000-0000-0000-0000-0000000000a1");
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out, testing::EndsWith("\nBackup plan 'Nightly' is enabled.\n"));
  EXPECT_THAT(Folder.Read("log"), HasSubstr("<plan_name>Nightly</plan_name>"));

  const auto messages = Work.GetMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Command, ToggleId);
  // The GUID, then the traits "IsOptional" = "optional_type" and "is_null" = false.
  EXPECT_EQ(Hex(*messages[0].Argument),
            "550C000000AC0000000000000000000000A1"
            "540D14000000490073004F007000740069006F006E0061006C00"
            "550D1A0000006F007000740069006F006E0061006C005F007400790070006500"
            "45"
            "540D0E000000690073005F006E0075006C006C00"
            "55010045"
            "45");
  // Every plan is read: the service's report cannot select one by its id.
  EXPECT_EQ(*Model.GetSpecs().at(0).Pattern,
            Unit(Composite{}).AddTrait("Is", u"Gtob::Dto::ProtectionPlan"));
}

TEST_F(PlanChanges, ToggleFailsForAPlanThatIsNotThere) {
  Model.Add(Plan(Activities::IdOf(0xA2), u"Weekly", Unit(0u)));
  Model.Add(Unit(Composite{{"Name", u"no id"}}).AddTrait("Is", u"Gtob::Dto::ProtectionPlan"));
  for (const std::string command : {"enable plan", "disable plan"}) {
    EXPECT_THAT(Halvcmd(command + " --id=" + Id),
                FailedWith(0x151201A, "Failed to get the backup plan name."));
    // Read leniently, "nightly" would be the all-zero id of the plan without one.
    EXPECT_THAT(Halvcmd(command + " --id=nightly"), FailedWith(0x1512020, "'id'"));
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(PlanChanges, ToggleEndsWithItsActivity) {
  Model.Add(Plan(Nightly, u"Nightly", Unit(1u)));
  Work.FailEach(Error(0x40011, u"The plan is being edited."));
  const auto run = Halvcmd("disable plan --id=" + Id);
  EXPECT_THAT(run, FailedWith(0x40011, "The plan is being edited."));
  EXPECT_THAT(run.Out, Not(HasSubstr("Backup plan")));

  Model.Provide([](const Dml::ViewSpec&) -> Por::Array { throw Error(0x1A3); });
  EXPECT_THAT(Halvcmd("disable plan --id=" + Id), FailedWith(0x1A3));
}

TEST_F(PlanChanges, ToggleNeedsAnIdBeforeAnythingElse) {
  EXPECT_THAT(Halvcmd("enable plan"), FailedWith(0x1512010, "Parameter 'id' is not defined."));
  // An option that it does not know is named first: it may be the id, mistyped.
  EXPECT_THAT(Halvcmd("disable plan --colour=red"),
              FailedWith(0x1510050, "Parameter 'colour' is not recognized or not expected."));
  EXPECT_THAT(Model.GetSpecs(), IsEmpty());
}

TEST_F(PlanChanges, DeleteSendsAMessageAndFollowsItsActivity) {
  EXPECT_THAT(Halvcmd("delete plan --id=" + Id), Succeeded());
  const auto messages = Work.GetMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Command, DeleteId);
  EXPECT_EQ(Hex(*messages[0].Argument), "550C000000AC0000000000000000000000A145");

  Work.On(DeleteId,
          [](Fake::Activity& activity) { activity.Fail(Error(0x40011, u"The plan is in use.")); });
  EXPECT_THAT(Halvcmd("delete plan --id=" + Id), FailedWith(0x40011, "The plan is in use."));
}

TEST_F(PlanChanges, DeleteRefusesAMissingOrMalformedId) {
  EXPECT_THAT(Halvcmd("delete plan"), FailedWith(0x1510029, "Backup plan ID is not defined."));
  // The options that nothing took are refused first.
  EXPECT_THAT(Halvcmd("delete plan --colour=red"), FailedWith(0x1510050, "colour"));
  for (const std::string& id : {std::string("nightly"), std::string("AC000000"), Id + "0"})
    EXPECT_THAT(Halvcmd("delete plan --id=" + id), FailedWith(0x1512020, "'id'")) << id;
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

}  // namespace
}  // namespace Testing
