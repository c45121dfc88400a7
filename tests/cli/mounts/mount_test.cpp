#include "interfaces/mount.h"

#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/mounts/mounts.h"

namespace Testing {
namespace {

using namespace MountManagement;
using Fake::MiB;
using MountManager::MountArchive;
using Text = std::u16string;

const std::string Mount =
    "mount --loc=/vault --credentials=al,loc-s3cret --arc=sys --password=arc-s3cret ";
constexpr std::u16string_view SliceOfB1 = u"arl:/machine/vault/sys/B1";
constexpr std::u16string_view SliceOfB2 = u"arl:/machine/vault/sys/B2";

/// Disk 1 holds C (number 1) and the volume numbered 5; disk 2 holds E.
Fake::DiskLayout OlderBackup() {
  Fake::DiskLayout backup;
  backup.AddDisk(1, 80 * MiB)
      .Volume({.Letter = u"C", .Size = 30 * MiB})
      .Volume({.Number = 5, .Label = u"Data", .Size = 20 * MiB});
  backup.AddDisk(2, 40 * MiB).Volume({.Letter = u"E", .Size = 30 * MiB});
  return backup;
}

Fake::DiskLayout NewerBackup() {
  Fake::DiskLayout backup;
  backup.AddDisk(1, 80 * MiB).Volume({.Letter = u"C", .Size = 30 * MiB, .Strid = u"newer-C"});
  return backup;
}

class MountTest : public CliTest {
protected:
  MountTest() {
    const auto sys = Archives.Add(
        u"/vault", {.ArchiveUri = u"arl:/machine/vault/sys", .Settings = {.Name = u"sys"}},
        u"arc-s3cret");
    Archives.AddBackup(sys, u"B1", {.CreationTime = 1000});
    Archives.AddBackup(sys, u"B2", {.CreationTime = 2000});
    Disks.AddBackup(Text(SliceOfB1), OlderBackup(), u"arc-s3cret");
    Disks.AddBackup(Text(SliceOfB2), NewerBackup(), u"arc-s3cret");
  }

  /// The devices of the last MountArchive, which must be the count-th.
  std::vector<MountDevice> SentDevices(std::size_t count) {
    const auto calls = Service.GetCalls(MountArchive);
    EXPECT_EQ(calls.size(), count);
    return calls.empty() ? std::vector<MountDevice>() : std::get<0>(calls.back()).Devices;
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  Fake::DiskManager Disks{Service, Tree, Model};
  Fake::Mounts Mounts{Service};
};

TEST_F(MountTest, SendsTheBackupWithItsAccessAndTheStridsOfItsVolumes) {
  EXPECT_THAT(Halvcmd(Mount + "--backup=B1 --volume=1-5,2-1 --mount_point=/mnt/data"), Succeeded());

  const auto calls = Service.GetCalls(MountArchive);
  ASSERT_EQ(calls.size(), 1u);
  const ArchiveDeviceList expected{
      .SliceUri = Text(SliceOfB1),
      .LoginCredentials = {.UserName = u"al", .Password = u"loc-s3cret"},
      .Password = u"arc-s3cret",
      .Devices = {{.MountPoint = u"/mnt/data", .DeviceStrid = u"vol-1-5"},
                  {.MountPoint = u"", .DeviceStrid = u"vol-2-1"}}};
  EXPECT_EQ(std::get<0>(calls[0]), expected);
}

TEST_F(MountTest, TakesModeScopeNumberingAndTheNewestBackupFromItsOptions) {
  struct Case {
    std::string Options;
    std::vector<MountDevice> Devices;
  };
  const Case cases[] = {
      // Without --backup the newest backup is mounted.
      {"--volume=1-1 --letter=F:", {{.MountPoint = u"F:", .DeviceStrid = u"newer-C"}}},
      {"--backup=B1 --volume=1-1,1-5 --rw --for_all_users=true --letter=g",
       {{.MountPoint = u"G:", .Mode = 1, .Scope = 1, .DeviceStrid = u"vol-1-1"},
        {.Mode = 1, .Scope = 1, .DeviceStrid = u"vol-1-5"}}},
      {"--backup=B1 --volume=1-1 --ro --for_all_users=false", {{.DeviceStrid = u"vol-1-1"}}},
      {"--backup=B1 --volume=1-2 --oss_numbers=false", {{.DeviceStrid = u"vol-1-5"}}},
      // Below the root, whatever the way there: sent as the system reads it, in the one form
      // in which umount finds it again.
      {"--backup=B1 --volume=1-1 --mount_point=/../mnt/./data/..",
       {{.MountPoint = u"/mnt", .DeviceStrid = u"vol-1-1"}}},
      {"--backup=B1 --volume=1-1,1-5 --mount_point=/mnt//data/,/mnt/logs/.",
       {{.MountPoint = u"/mnt/data", .DeviceStrid = u"vol-1-1"},
        {.MountPoint = u"/mnt/logs", .DeviceStrid = u"vol-1-5"}}},
  };
  std::size_t runs = 0;
  for (const Case& test : cases) {
    EXPECT_THAT(Halvcmd(Mount + test.Options), Succeeded()) << test.Options;
    EXPECT_EQ(SentDevices(++runs), test.Devices) << test.Options;
  }
}

TEST_F(MountTest, SendsNothingWhenItsOptionsOrTheBackupFail) {
  Archives.Add(u"/vault",
               {.ArchiveUri = u"arl:/machine/vault/empty", .Settings = {.Name = u"empty"}});
  const std::pair<std::string, Common::ErrorCode> cases[] = {
      {"mount --loc=/vault --arc=empty --volume=1-1", 0x151001B},
      {"mount --loc=/vault --volume=1-1", 0x151002A},
      {Mount + "--volume=1-1 --ro --rw", 0x1510019},
      {Mount + "--backup=B1", 0x1510038},
      {Mount + "--volume=1-1 --letter=F --mount_point=/mnt", 0x1510019},
      {Mount + "--volume=1-1 --letter=F,G", 0x151202A},
      {Mount + "--backup=B3 --volume=1-1", 0x1510020},
      {Mount + "--backup=B1 --volume=1-1,2-7", 0x151001E},
      {Mount + "--backup=B1 --volume=3-1", 0x1510021},
      {Mount + "--backup=B1 --volume=1-5 --oss_numbers=false", 0x151001E},
  };
  for (const auto& [line, code] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(code)) << line;
  EXPECT_TRUE(Service.GetCalls(MountArchive).empty());
}

TEST_F(MountTest, RefusesAPlaceThatIsNoDriveLetterOrAbsoluteMountPointBeforeAskingAnything) {
  const std::pair<std::string, std::string> cases[] = {
      {"--letter=ZZ", "Value 'ZZ' is invalid for parameter 'letter'."},
      {"--letter=1", "Value '1' is invalid for parameter 'letter'."},
      {"--letter=F:\\", "Value 'F:\\' is invalid for parameter 'letter'."},
      {"--mount_point=mnt/data", "The path 'mnt/data' of parameter 'mount_point' is not absolute."},
      {"--mount_point=./data", "The path './data' of parameter 'mount_point' is not absolute."},
      {"--mount_point=/", "Value '/' is invalid for parameter 'mount_point'."},
      {"--mount_point=//", "Value '//' is invalid for parameter 'mount_point'."},
      // The root, once "." and ".." are taken out.
      {"--mount_point=/.", "Value '/.' is invalid for parameter 'mount_point'."},
      {"--mount_point=/./", "Value '/./' is invalid for parameter 'mount_point'."},
      {"--mount_point=/..", "Value '/..' is invalid for parameter 'mount_point'."},
      {"--mount_point=/mnt/..", "Value '/mnt/..' is invalid for parameter 'mount_point'."},
      {"--mount_point=/mnt/../", "Value '/mnt/../' is invalid for parameter 'mount_point'."},
      {"--mount_point=/../mnt/./..",
       "Value '/../mnt/./..' is invalid for parameter 'mount_point'."},
  };
  for (const auto& [place, text] : cases) {
    const std::string line = Mount + "--volume=1-1,2-1 " + place;
    EXPECT_THAT(Halvcmd(line), FailedWith(0x151201F, text)) << line;
  }
  EXPECT_TRUE(Service.GetMessages().empty());
}

// The device that a mount sends is the volume that the user named and no other: a backup that
// describes the volume 1-5 under the MountStrid of C, or under none, is refused, and nothing is
// mounted.
TEST_F(MountTest, MountsNothingOfABackupThatMountsAVolumeUnderAnothersNameOrNone) {
  const std::pair<Text, std::string> cases[] = {
      {u"vol-1-1",
       "holds the volume 'vol-1-5' (space 10003) of the source with MountStrid 'vol-1-1', which "
       "the volume 'vol-1-1' (space 10002) of the source carries too, as its SpaceVolume.Strid"},
      {u"", "holds the volume 'vol-1-5' (space 10003) of the source with an empty MountStrid"},
  };
  for (const auto& [mountStrid, refusal] : cases) {
    Disks.AlterViews([mountStrid](DiskManagement::View& view) {
      for (const auto& group : view.Source
                                   ? view.Source->Groups
                                   : std::vector<std::shared_ptr<DiskManagement::DiskGroup>>()) {
        for (const auto& space : group->Spaces) {
          if (space->SpaceVolume && space->SpaceVolume->Strid == u"vol-1-5")
            space->MountStrid = mountStrid;
        }
      }
    });
    EXPECT_THAT(Halvcmd(Mount + "--backup=B1 --volume=1-5 --mount_point=/mnt/data"),
                FailedWith(0x952730, refusal));
  }
  EXPECT_TRUE(Service.GetCalls(MountArchive).empty());
}

TEST_F(MountTest, FailsWithTheMountServicesError) {
  Service.Fail(MountArchive, Common::Error(0x40011, u"The device is busy."));
  EXPECT_THAT(Halvcmd(Mount + "--volume=1-1"), FailedWith(0x40011, "The device is busy."));
}

TEST_F(MountTest, ShowsTracesAndLogsNoPassword) {
  Fake::Archives secret{Service, Tree};
  const auto docs = secret.Add(
      u"ftp://al:hunter2@nas/vault",
      {.ArchiveUri = u"arl:/machine/nas/docs", .Settings = {.Name = u"docs"}}, u"hunter2");
  secret.AddBackup(docs, u"B1");
  Disks.AddBackup(u"arl:/machine/nas/docs/B1", OlderBackup(), u"hunter2");
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};

  std::string everything;
  for (const bool fail : {false, true}) {
    if (fail)
      Service.Fail(MountArchive, Common::Error(0x40011, u"Cannot mount."));
    Folder.Write("log", "");
    const auto run = Halvcmd(
        "mount --loc=ftp://al:hunter2@nas/vault --credentials=al,hunter2 --arc=docs "
        "--password=hunter2 --volume=1-1 --log=log --log_format=structured",
        traced);
    EXPECT_EQ(run.Status, fail ? 1 : 0) << run.Err;
    everything += run.Out + run.Err + Folder.Read("log");
  }
  EXPECT_THAT(everything, testing::Not(testing::HasSubstr("hunter")));
  // The trace and the log were there to be searched.
  EXPECT_THAT(everything, testing::HasSubstr("Root (Composite)"));
  EXPECT_THAT(everything, testing::HasSubstr("ftp://al:*@nas/vault"));
}

}  // namespace
}  // namespace Testing
