// Every command that names a disk or a volume finds it in the disk manager's layout, the one that
// the action will meet, and acts on it only when nothing else answers to the same name.

#include "interfaces/disk.h"
#include "interfaces/mount.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using Fake::MiB;
using testing::IsEmpty;
using Text = std::u16string;

constexpr std::uint64_t TiB = 1024 * 1024 * MiB;
const std::string Archive =
    "--loc=/vault --credentials=al,loc-s3cret --arc=sys --password=arc-s3cret --backup=B1 ";
const std::string RecoverDisk = "recover disk " + Archive;
const std::string RecoverMbr = "recover mbr " + Archive;
const std::string Mount = "mount " + Archive;

/// Disk 1 (ID 1): C 1-1 (102), free space (103), D 1-2 (104), free space (105). Disk 2 (ID 2):
/// E 2-1 (107), the secure zone (108) and free space (109). Disk 3 (ID 3) is empty.
Fake::DiskLayout Machine() {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB})
      .Free(30 * MiB)
      .Volume({.Letter = u"D", .Size = 20 * MiB});
  machine.AddDisk(2, 100 * MiB).Volume({.Letter = u"E", .Size = 20 * MiB}).Zone(50 * MiB);
  machine.AddDisk(3, 100 * MiB);
  return machine;
}

/// Disk 1 with C 1-1 (10002) and Data 1-2 (10003).
Fake::DiskLayout Backup() {
  Fake::DiskLayout backup;
  backup.AddDisk(1, 80 * MiB)
      .Volume({.Letter = u"C", .Size = 30 * MiB})
      .Volume({.Label = u"Data", .Size = 20 * MiB});
  return backup;
}

class DiskLookup : public CliTest {
protected:
  DiskLookup() {
    const auto sys = Archives.Add(
        u"/vault", {.ArchiveUri = u"arl:/machine/vault/sys", .Settings = {.Name = u"sys"}},
        u"arc-s3cret");
    Archives.AddBackup(sys, u"B1", {.CreationTime = 1000});
    Disks.SetMachine(Machine());
    Disks.AddBackup(u"arl:/machine/vault/sys/B1", Backup(), u"arc-s3cret");
    Service.Succeed(DiskManager::CopyDisk);
    Service.Succeed(DiskManager::SetRestoreBackupOptions);
    Service.Succeed(MountManagement::MountManager::MountArchive);
  }

  /// Runs each command, which must fail with the text, and checks that nothing was planned,
  /// copied, mounted or run: an Apply only opens the backup, and names no space.
  void ExpectEachRefused(const std::vector<std::string>& commands, const std::string& text) {
    for (const std::string& command : commands)
      EXPECT_THAT(Halvcmd(command), FailedWith(0x1510019, text)) << command;
    for (const auto& [view, context] : Service.GetCalls(DiskManager::Apply))
      EXPECT_FALSE(context.TargetSpaceId) << context.Code;
    EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
    EXPECT_THAT(Service.GetMessages(MountManagement::MountManager::MountArchive), IsEmpty());
    EXPECT_THAT(Work.GetTasks(), IsEmpty());
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  Fake::DiskManager Disks{Service, Tree, Model};
};

TEST_F(DiskLookup, RefusesADiskNumberThatTwoDisksOfTheMachineCarry) {
  Disks.AlterViews([](View& view) { Fake::AddTwinDisk(*view.Target, 2, 99, TiB); });
  const std::vector<std::string> commands = {
      "clone disk --source=1 --target=2",
      "clone disk --source=2 --target=3",
      RecoverDisk + "--disk=1 --target_disk=2",
      RecoverMbr + "--disk=1 --target_disk=2",
      RecoverDisk + "--volume=1-1 --target_disk=2",
      RecoverDisk + "--volume=1-1 --target_volume=unallocated-2-1",
      RecoverDisk + "--volume=1-1 --target_volume=2-1",
      "create hsz --disk=2 --hsz_size=10mb",
      "resize hsz --disk=2 --hsz_size=60mb",
      "delete hsz --disk=2",
  };
  ExpectEachRefused(commands,
                    "Disk number 2 names more than one disk: ID 99 of 1099511627776 bytes, "
                    "ID 2 of 104857600 bytes.");
}

TEST_F(DiskLookup, RefusesAVolumeThatTwoVolumesOfTheMachineAnswerTo) {
  Disks.AlterViews([](View& view) { Fake::AddTwinVolume(*view.Target, 1, 2, 153); });
  ExpectEachRefused({RecoverDisk + "--volume=1-2 --target_volume=1-2",
                     "create hsz --disk=1 --volume=2 --hsz_size=10mb",
                     "create hsz --disk=1 --volume=1-2 --hsz_size=10mb"},
                    "names more than one volume: 1-2 in space 153, 1-2 (D) in space 104.");
  // Counted by their places, the volumes after the twin would not be where the user counted them.
  ExpectEachRefused({RecoverDisk + "--volume=1-2 --target_volume=1-1 --oss_numbers=false",
                     "create hsz --disk=1 --volume=1 --hsz_size=10mb --oss_numbers=false"},
                    "The volumes of disk 1 cannot be counted: more than one of them has the "
                    "number 2 (1-2 in space 153, 1-2 (D) in space 104).");
}

TEST_F(DiskLookup, RefusesAVolumeThatTwoVolumesOfTheBackupAnswerTo) {
  Disks.AlterViews([](View& view) {
    if (view.Source)
      Fake::AddTwinVolume(*view.Source, 1, 2, 10053);
  });
  ExpectEachRefused({Mount + "--volume=1-2 --mount_point=/mnt/system",
                     RecoverDisk + "--volume=1-2 --target_disk=3"},
                    "'1-2' names more than one volume: 1-2 in space 10053, 1-2 in space 10003.");
  ExpectEachRefused({Mount + "--volume=1-2 --mount_point=/mnt/system --oss_numbers=false",
                     RecoverDisk + "--volume=1-1 --target_disk=3 --oss_numbers=false"},
                    "The volumes of disk 1 cannot be counted");
}

TEST_F(DiskLookup, RefusesAVolumeNumberThatVolumesOfTwoDisksCarry) {
  // Volume 1 is C on disk 1 and E on disk 2; the letters and pairs name one of them each.
  ExpectEachRefused({RecoverDisk + "--volume=1-2 --target_volume=1",
                     RecoverDisk + "--volume=1-1,1-2 --target_volume=1-1,1"},
                    "'1' names more than one volume: 1-1 (C) in space 102, 2-1 (E) in space 107.");
  ASSERT_THAT(Halvcmd(RecoverDisk + "--volume=1-1,1-2 --target_volume=C,E"), Succeeded());
  const auto applied = Service.GetCalls(DiskManager::Apply);
  ASSERT_GE(applied.size(), 2u);
  EXPECT_EQ(std::get<1>(applied[applied.size() - 2]).TargetSpaceId, 102u);
  // E, found again after C was planned, which renumbers the spaces.
  EXPECT_EQ(std::get<1>(applied.back()).TargetSpaceId, 207u);
}

TEST_F(DiskLookup, NamesWhatItDidNotFind) {
  const std::pair<std::string, std::string> cases[] = {
      {"clone disk --source=1 --target=9", "No disk has the number 9."},
      {RecoverMbr + "--disk=1 --target_disk=9", "No disk has the number 9."},
      {RecoverDisk + "--volume=1-1 --target_volume=2-7", "No volume is '2-7'."},
      {RecoverDisk + "--volume=1-4 --target_disk=3", "No volume is '1-4'."},
      {Mount + "--volume=1-4", "No volume is '1-4'."},
  };
  for (const auto& [command, text] : cases) {
    const auto run = Halvcmd(command);
    EXPECT_EQ(run.Status, 1) << command;
    EXPECT_THAT(run.Err, testing::HasSubstr(text)) << command;
  }
  EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

}  // namespace
}  // namespace Testing
