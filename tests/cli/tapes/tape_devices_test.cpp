// The commands that make a library look at what it holds: inventory, rescan and detection.

#include "data/strings/obscurer.h"
#include "tests/cli/tapes/sent_plans.h"

namespace Testing {
namespace {

using Common::Error;
using Common::MakeGuid;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr Common::Guid FastId = MakeGuid("8728FF85-F08C-455b-B16F-B21087A40695");
constexpr Common::Guid FullId = MakeGuid("DA555242-3FEE-4630-B372-04B0022F2973");
constexpr Common::Guid RescanId = MakeGuid("4C261B40-C750-4364-87A8-98B5E7C4FDCE");
constexpr Common::Guid DetectId = MakeGuid("84063491-26DD-4f56-8377-D6DF6CE7C38B");

constexpr const char16_t* FreePool = u"CFEBFC64-8D4A-4484-951B-AE52B855EF31";
constexpr const char16_t* OurPool = u"CD467CD9-D752-4099-9DB2-5BD64F386181";
constexpr const char16_t* UnknownPool = u"36F5060F-7F92-4844-926B-B6A9D00E5355";

Por::Unit Rule(const char16_t* free, const char16_t* ours, const char16_t* unknown) {
  return Plan(u"InventoryRule", {{"PoolForFreeMedia", free},
                                 {"PoolForHalvaneMedia", ours},
                                 {"PoolForUnrecognizedMedia", unknown}});
}

using TapeDevices = CliTest;

TEST_F(TapeDevices, InventorySendsThePlanOfItsMode) {
  AddTapesAndSlots(Model, {}, {u"S1", u"S2"});
  const std::string commands[] = {
      "inventory tape",
      "inventory tape --mode=Fast --libraries=L2,L1 --assign2free",
      "inventory tape --mode=FULL --libraries=L1 --slots=S2,S1",
      "inventory tape --mode=full",
  };
  for (const std::string& command : commands)
    EXPECT_THAT(Halvcmd(command), Succeeded()) << command;

  const Por::Unit usual = Rule(FreePool, OurPool, UnknownPool);
  EXPECT_THAT(
      SentMessages(Work),
      ElementsAre(Message(FastId, Plan(u"FastInventoryPlan",
                                       {{"Libraries", TextVector({})}, {"Rule", usual}})),
                  Message(FastId, Plan(u"FastInventoryPlan",
                                       {{"Libraries", TextVector({u"L2", u"L1"})},
                                        {"Rule", Rule(FreePool, FreePool, FreePool)}})),
                  Message(FullId, Plan(u"FullInventoryPlan", {{"Libraries", TextVector({u"L1"})},
                                                              {"Slots", TextVector({u"S2", u"S1"})},
                                                              {"Rule", usual}})),
                  Message(FullId, Plan(u"FullInventoryPlan", {{"Libraries", TextVector({})},
                                                              {"Slots", TextVector({})},
                                                              {"Rule", usual}}))));
}

TEST_F(TapeDevices, RescanSendsItsPlanWithThePasswordRevealed) {
  AddTapesAndSlots(Model, {u"T1", u"T2", u"T3"});
  EXPECT_THAT(Halvcmd("rescan tape --tapes=T1,T2 --loc=/srv/tapes --recreate_meta_cache"),
              Succeeded());
  EXPECT_THAT(
      Halvcmd("rescan tape --tapes=T1 --loc=/mnt --password=hunter2 --recreate_meta_cache=off"),
      Succeeded());
  const std::string obscured = Common::Utf16ToUtf8(Serialization::Obscure(u"s3cret"));
  EXPECT_THAT(Halvcmd("rescan tape --tapes=T3 --loc=/srv --password=" + obscured + ",encrypted"),
              Succeeded());

  const auto rescan = [](Por::Unit tapes, const char16_t* location, const char16_t* password,
                         bool recreate) {
    return Message(
        RescanId,
        Plan(u"RescanMediaPlan",
             {{"LocationUri", location},
              {"MediaIDs", std::move(tapes)},
              {"ArchivePassword", password},
              {"Options", Plan(u"RescanMediaOptions", {{"RestoreFSMetaCache", recreate}})}}));
  };
  EXPECT_THAT(SentMessages(Work),
              ElementsAre(rescan(TextVector({u"T1", u"T2"}), u"/srv/tapes", u"", true),
                          rescan(TextVector({u"T1"}), u"/mnt", u"hunter2", false),
                          rescan(TextVector({u"T3"}), u"/srv", u"s3cret", false)));
  // The dumps hide it.
  std::vector<std::u16string> passwords;
  for (const auto& message : Work.GetMessages())
    passwords.push_back(message.Argument->Get<std::u16string>("ArchivePassword"));
  EXPECT_THAT(passwords, ElementsAre(u"", u"hunter2", u"s3cret"));
}

TEST_F(TapeDevices, RescanShowsNoPassword) {
  AddTapesAndSlots(Model, {u"T1"});
  Work.FailEach(Error(0x40011, u"Tape T1 is offline."));
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  const auto run =
      Halvcmd("rescan tape --tapes=T1 --loc=/srv --password=hunter2 --log=log", traced);
  EXPECT_THAT(run, FailedWith(0x40011));
  const std::string told = run.Out + run.Err + Folder.Read("log");
  EXPECT_THAT(told, Not(HasSubstr("hunter")));
  EXPECT_THAT(told, HasSubstr("ArchivePassword"));
}

TEST_F(TapeDevices, DetectionStartsOnEachMachine) {
  EXPECT_THAT(Halvcmd("detect tape_library"), Succeeded());
  const Por::Unit plan = Plan(
      u"DetectHardwarePlan",
      {{"Params", Plan(u"HardwareDetectionOptions",
                       {{"DetectionKind", 0u}, {"UpdatableLibrariesFilter", TextVector({})}})}});
  EXPECT_THAT(SentMessages(Work), ElementsAre(Message(DetectId, plan)));

  Work.FailEach(Error(0x40014, u"No library."));
  EXPECT_THAT(Halvcmd("detect tape_library"), FailedWith(0x40014, "No library."));
}

TEST_F(TapeDevices, RefuseWrongOptionsBeforeAnythingIsSent) {
  EXPECT_THAT(Halvcmd("inventory tape --slots=S1"),
              FailedWith(0x1512033,
                         "Slots cannot be specified for fast inventory. Use full "
                         "inventory mode (--mode=full)."));
  EXPECT_THAT(Halvcmd("inventory tape --mode=fast --slots="),
              FailedWith(0x1510042, "Value of parameter 'slots' is empty."));
  EXPECT_THAT(Halvcmd("inventory tape --mode="),
              FailedWith(0x1510042, "Value of parameter 'mode' is empty."));
  EXPECT_THAT(Halvcmd("inventory tape --mode=quick"),
              FailedWith(0x151201F, "Value 'quick' is invalid."));
  EXPECT_THAT(Halvcmd("inventory tape --assign2free=yes"),
              FailedWith(0x151201F, "Value 'yes' is invalid."));
  EXPECT_THAT(Halvcmd("rescan tape --loc=/srv"),
              FailedWith(0x1512010, "Parameter 'tapes' is not defined."));
  EXPECT_THAT(Halvcmd("rescan tape --tapes=T1"),
              FailedWith(0x1512010, "Parameter 'loc' is not defined."));
  EXPECT_THAT(Halvcmd("rescan tape --tapes=T1 --loc=/srv --recreate_fs_meta_cache"),
              FailedWith(0x1510050));
  EXPECT_THAT(Halvcmd("detect tape_library --libraries=L1"), FailedWith(0x1510050));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

}  // namespace
}  // namespace Testing
