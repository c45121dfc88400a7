#include "machine_lookups/restore_path.h"

#include "interfaces/disk.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/served_target/served_target.h"

namespace CommandLine {
namespace {

using namespace DiskManagement;
using namespace DiskManagement::DiskManager;
using Fake::MiB;
using testing::IsEmpty;
using Text = std::u16string;
using ViewPtr = std::shared_ptr<View>;

constexpr std::u16string_view Slice = u"arl:/vault/sys/B1";

/// Disk 1 holds volume 1 and, second, the volume numbered 3; disks 2 and 3 a dynamic volume.
Fake::DiskLayout Backup() {
  Fake::DiskLayout backup;
  backup.AddDisk(1, 100 * MiB)
      .Volume({.Number = 1, .Size = 10 * MiB})
      .Volume({.Number = 3, .Letter = u"E", .Size = 10 * MiB});
  backup.AddDynamicGroup({2, 3}).Volume({.Letter = u"F"}, {{2, 10 * MiB}, {3, 10 * MiB}});
  return backup;
}

class RestorePaths : public Testing::ServedTarget {
protected:
  Fake::DiskManager Disks{Service, Tree, Model};

  RestorePaths() {
    Disks.SetMachine(Fake::DiskLayout());
    Disks.AddBackup(Text(Slice), Backup(), u"arc-pw");
    Fake::ResolveStridsInSource(Service);
  }

  Text GetPath(const Text& item, bool byNumber = true) {
    return CreateRestoreVolumePath(item, Text(Slice), u"arc-pw", {u"al", u"loc-pw"}, byNumber)
        ->GetPath(Target);
  }
};

TEST_F(RestorePaths, NamesADiskByItsNumberAndAVolumeAsTheOneNumberingNamesItOnItsDisk) {
  EXPECT_EQ(GetPath(u"disk-1"), u"1");
  EXPECT_EQ(GetPath(u"vol-1-3"), u"1-3");
  EXPECT_EQ(GetPath(u"disk-3"), u"3");
  // By its place on the disk, as --oss_numbers=false names it: the volume numbered 3 lies second.
  EXPECT_EQ(GetPath(u"vol-1-3", /*byNumber=*/false), u"1-2");
  EXPECT_EQ(GetPath(u"vol-1-1", /*byNumber=*/false), u"1-1");
  EXPECT_EQ(GetPath(u"disk-1", /*byNumber=*/false), u"1");

  // Each opens the backup anew.
  EXPECT_EQ(Service.GetCalls(GetView).size(), 6u);
  EXPECT_EQ(
      std::get<1>(Service.GetCalls(SetSource).at(0)),
      (ComputerIdentifier{
          .SliceUri = Text(Slice), .Password = u"arc-pw", .LoginCredentials = {u"al", u"loc-pw"}}));
  EXPECT_EQ(std::get<1>(Service.GetCalls(Apply).at(0)), Context{.Code = 3});
  EXPECT_EQ(std::get<1>(Service.GetCalls(ResolveStrids).at(1)),
            (std::list<Object>{{.Strid = u"vol-1-3"}}));
}

TEST_F(RestorePaths, RefusesWhatIsNoDiskAndNoVolumeOfABasicDisk) {
  for (const Text& item : {Text(u"dyn-1"), Text(u"unknown")}) {
    const Common::Error thrown = Testing::ErrorOf([&] { GetPath(item); });
    EXPECT_EQ(thrown.GetCode(), 0x1512012u);
    EXPECT_EQ(thrown.GetText(), u"Failed to resolve path item '" + item + u"'.");
  }
  EXPECT_EQ(Service.GetCalls(ResolveStrids).size(), 2u);

  Service.Fail(ResolveStrids, Common::Error(0x40031, u"No such object."));
  EXPECT_ERROR(0x40031, GetPath(u"disk-1"));

  // A volume whose first disk the layout lacks: the view answered has moved it, which opening the
  // backup does not.
  Service.Handle(Apply, [](ViewPtr& view, Context&) {
    view->Source->Groups.at(0)->Spaces.at(0)->SubDisks.at(0)->DiskID = 99;
  });
  EXPECT_ERROR(0x952730, GetPath(u"vol-1-1"));
}

TEST_F(RestorePaths, HoldsTheAnswerToOneObjectOfTheItemAsked) {
  using Objects = std::list<Object>;
  const struct {
    const char* Name;
    /// What the disk manager answers for "disk-1", whose disk has the ID 1 and the number 1.
    Objects Answer;
    Common::ErrorCode Code;
    /// The path, or the refusal.
    Text Said;
  } cases[] = {
      // Nothing says that the disk manager sends the strid back.
      {"without the strid", {{.ID = 1}}, 0, u"1"},
      {"another disk's object",
       {{.Strid = u"disk-3", .ID = 3}},
       0xB90402,
       u"The service has answered DiskManager.ResolveStrids in the place of 'disk-1' with an item "
       u"of 'disk-3': it contradicts itself, and nothing of its answer is taken."},
      {"two objects",
       {{.Strid = u"disk-1", .ID = 1}, {.Strid = u"disk-1", .ID = 3}},
       0xB90405,
       u"The service has answered DiskManager.ResolveStrids with 2 items for the 1 sent, each of "
       u"which it answers in its place: it contradicts itself, and nothing of its answer is "
       u"taken."},
      {"none",
       {},
       0xB90405,
       u"The service has answered DiskManager.ResolveStrids with 0 items for the 1 sent, each of "
       u"which it answers in its place: it contradicts itself, and nothing of its answer is "
       u"taken."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Service.Handle(ResolveStrids, [&](const ViewPtr&, Objects& objects) { objects = c.Answer; });
    if (c.Code == 0) {
      EXPECT_EQ(GetPath(u"disk-1"), c.Said);
      continue;
    }
    const Common::Error thrown = Testing::ErrorOf([&] { GetPath(u"disk-1"); });
    EXPECT_EQ(thrown.GetCode(), c.Code) << thrown;
    EXPECT_EQ(thrown.GetText(), c.Said);
  }
}

TEST_F(RestorePaths, PassesOnTheDiskManagersRefusalToOpenTheBackup) {
  EXPECT_ERROR(
      Fake::DiskManager::WrongPasswordCode,
      CreateRestoreVolumePath(u"disk-1", Text(Slice), u"wrong", {}, true)->GetPath(Target));
  EXPECT_THAT(Service.GetCalls(ResolveStrids), IsEmpty());
}

TEST_F(RestorePaths, GivesAnyOtherItemAsItIsWithoutAsking) {
  for (const Text& item : {Text(), Text(u"/home/ann/*.doc")})
    EXPECT_EQ(CreateAsIsRestorePath(item)->GetPath(Target), item);
  EXPECT_THAT(Service.GetMessages(), IsEmpty());
}

}  // namespace
}  // namespace CommandLine
