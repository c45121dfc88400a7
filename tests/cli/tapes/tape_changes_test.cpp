// The commands that change one tape: its label and description, its slot, or its record.

#include "tests/cli/tapes/sent_plans.h"

namespace Testing {
namespace {

using Common::Error;
using Common::MakeGuid;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Common::Guid LabelId = MakeGuid("15D49541-DB01-463A-A89C-898ECF3D0DA6");
constexpr Common::Guid DescriptionId = MakeGuid("A01FE9A0-E98C-4dd9-8EEC-AB24E43EB326");
constexpr Common::Guid MoveId = MakeGuid("77CC05DC-0E96-429e-BFAD-1C886194E914");
constexpr Common::Guid DeleteId = MakeGuid("46A84199-2160-4A4D-810D-EED1787A8D1F");

using TapeChanges = CliTest;

TEST_F(TapeChanges, EachSendsItsPlan) {
  EXPECT_THAT(Halvcmd("edit tape --tape=T1 --label=Monday '--description=first week'"),
              Succeeded());
  EXPECT_THAT(Halvcmd("edit tape --tape=T2 --description=spare"), Succeeded());
  EXPECT_THAT(Halvcmd("move tape --tape=T1 --slot=S4"), Succeeded());
  EXPECT_THAT(Halvcmd("delete tape --tape=T3"), Succeeded());

  EXPECT_THAT(
      SentMessages(Work),
      ElementsAre(
          Message(LabelId, Plan(u"SetMediaLabelPlan", {{"MediaID", u"T1"}, {"Label", u"Monday"}})),
          Message(DescriptionId, Plan(u"SetMediaDescriptionPlan",
                                      {{"MediaID", u"T1"}, {"Description", u"first week"}})),
          Message(DescriptionId, Plan(u"SetMediaDescriptionPlan",
                                      {{"MediaID", u"T2"}, {"Description", u"spare"}})),
          Message(MoveId, Plan(u"MoveMediaPlan", {{"MediaID", u"T1"}, {"SlotID", u"S4"}})),
          Message(DeleteId, Plan(u"RemoveOfflineMediaPlan", {{"MediaIDs", TextVector({u"T3"})}}))));
}

TEST_F(TapeChanges, EditKeepsTheDescriptionWhenTheLabelFails) {
  Work.On(LabelId, [](Fake::Activity& activity) { activity.Fail(Error(0x40013, u"Read-only.")); });
  EXPECT_THAT(Halvcmd("edit tape --tape=T1 --label=Monday --description=week"),
              FailedWith(0x40013, "Read-only."));
  EXPECT_EQ(SentMessages(Work).size(), 1u);
}

TEST_F(TapeChanges, EditWithAsyncWaitsForTheLabelAndPrintsTheLastIdAlone) {
  const auto run = Halvcmd("edit tape --tape=T1 --label=Monday --description=week --async");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "AC000000-0000-0000-0000-000000000002\n");
  EXPECT_EQ(Work.GetMessages().size(), 2u);

  // The label is followed to its end there too: when it fails, the description stays.
  Work.On(LabelId, [](Fake::Activity& activity) { activity.Fail(Error(0x40013, u"Read-only.")); });
  EXPECT_THAT(Halvcmd("edit tape --tape=T2 --label=Monday --description=week --async"),
              FailedWith(0x40013, "Read-only."));
  EXPECT_EQ(Work.GetMessages().size(), 3u);
}

TEST_F(TapeChanges, RefuseMissingValuesBeforeAnythingIsSent) {
  const std::pair<std::string, std::string> cases[] = {
      {"edit tape --label=L", "tape"},
      {"edit tape --tape=T1", "label"},
      {"move tape --slot=S1", "tape"},
      {"move tape --tape=T1", "slot"},
  };
  for (const auto& [command, option] : cases) {
    EXPECT_THAT(Halvcmd(command),
                FailedWith(0x1512010, "Parameter '" + option + "' is not defined."))
        << command;
  }
  for (const std::string command : {"edit tape --tape= --label=L", "delete tape --tape="}) {
    EXPECT_THAT(Halvcmd(command), FailedWith(0x1510042, "Value of parameter 'tape' is empty."))
        << command;
  }
  EXPECT_THAT(Halvcmd("move tape --tape=T1 --slot=S1 --pool=P"), FailedWith(0x1510050));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

}  // namespace
}  // namespace Testing
