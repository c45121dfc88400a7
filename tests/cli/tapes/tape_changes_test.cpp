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
  AddTapesAndSlots(Model, {u"T1", u"T2", u"T3"}, {u"S4"});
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

TEST_F(TapeChanges, TakeTheIdThatListTapesShowsForEachTape) {
  // Two tapes of one label, ids that differ in letter case alone, and one of a GUID.
  const char16_t* const ids[] = {u"T1", u"t1", u"5A0D1B00-0000-4000-8000-0000000000C1"};
  for (const char16_t* id : ids)
    Model.Add(Record(u"Plain::Media", {{"Label", u"Monday"}, {"ID", id}}));
  AddTapesAndSlots(Model, {}, {u"S4"});
  const auto listed = Halvcmd("list tapes --output=raw");
  ASSERT_THAT(listed, Succeeded());
  const std::vector<std::string> shown = CellsOfColumn(listed.Out, 10);
  ASSERT_EQ(shown.size(), std::size(ids));

  std::vector<std::string> expected;
  for (std::size_t row = 0; row < shown.size(); ++row) {
    const std::string tape = "--tape=" + shown[row];
    EXPECT_THAT(Halvcmd("edit tape " + tape + " --label=Tuesday"), Succeeded()) << tape;
    EXPECT_THAT(Halvcmd("move tape " + tape + " --slot=S4"), Succeeded()) << tape;
    EXPECT_THAT(Halvcmd("delete tape " + tape), Succeeded()) << tape;
    expected.push_back(Message(
        LabelId, Plan(u"SetMediaLabelPlan", {{"MediaID", ids[row]}, {"Label", u"Tuesday"}})));
    expected.push_back(
        Message(MoveId, Plan(u"MoveMediaPlan", {{"MediaID", ids[row]}, {"SlotID", u"S4"}})));
    expected.push_back(
        Message(DeleteId, Plan(u"RemoveOfflineMediaPlan", {{"MediaIDs", TextVector({ids[row]})}})));
  }
  EXPECT_EQ(SentMessages(Work), expected);
}

TEST_F(TapeChanges, EditKeepsTheDescriptionWhenTheLabelFails) {
  AddTapesAndSlots(Model, {u"T1"});
  Work.On(LabelId, [](Fake::Activity& activity) { activity.Fail(Error(0x40013, u"Read-only.")); });
  EXPECT_THAT(Halvcmd("edit tape --tape=T1 --label=Monday --description=week"),
              FailedWith(0x40013, "Read-only."));
  EXPECT_EQ(SentMessages(Work).size(), 1u);
}

TEST_F(TapeChanges, EditWithAsyncWaitsForTheLabelAndPrintsTheLastIdAlone) {
  AddTapesAndSlots(Model, {u"T1", u"T2"});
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
