// Every command that names a disk or a volume finds it in the disk manager's layout, the one that
// the action will meet, and acts on it only when nothing else answers to the same name.

#include <functional>
#include <optional>
#include <utility>

#include "interfaces/disk.h"
#include "interfaces/migration.h"
#include "interfaces/mount.h"
#include "tests/cli/disks/served_recoveries.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using Fake::MiB;
using MountManagement::MountManager::MountArchive;
using testing::AnyOf;
using testing::HasSubstr;
using testing::IsEmpty;
using Text = std::u16string;
namespace Migration = MigrationManagement::MigrationManager;

constexpr std::uint64_t TiB = 1024 * 1024 * MiB;
const std::string Archive =
    "--loc=/vault --credentials=al,loc-s3cret --arc=sys --password=arc-s3cret --backup=B1 ";
const std::string RecoverDisk = "recover disk " + Archive;
const std::string RecoverMbr = "recover mbr " + Archive;
const std::string Mount = "mount " + Archive;
const std::string SmartDisk = "recover smart_disk " + Archive;
const std::string BackUp = "backup disk --loc=/vault --credentials=al,loc-s3cret --arc=new ";
/// Into the machine that the backup was made of, which the disk manager describes as this one.
const std::string RecoverVm = "recover vm " + Archive + WebVm;

constexpr Common::Guid GuidOfG = Common::MakeGuid("6B29FC40-CA47-1067-B31D-00DD010662DA");
const std::string G = "--volume=6B29FC40-CA47-1067-B31D-00DD010662DA ";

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

/// Disk 1 (group 10001) with C 1-1 (10002) and Data 1-2 (10003), and free space (10004). Disk 2
/// (group 10005) with G 2-1 (10006), whose GUID is GuidOfG. The dynamic disks 3 and 4 (group 10008)
/// with H (10009, "dyn-1") on disk 4 alone.
Fake::DiskLayout Backup() {
  Fake::DiskLayout backup;
  backup.AddDisk(1, 80 * MiB)
      .Volume({.Letter = u"C", .Size = 30 * MiB})
      .Volume({.Label = u"Data", .Size = 20 * MiB});
  backup.AddDisk(2, 40 * MiB).Volume({.Letter = u"G", .Size = 20 * MiB, .Guid = GuidOfG});
  backup.AddDynamicGroup({3, 4}).Volume({.Letter = u"H"}, {{4, 10 * MiB}});
  return backup;
}

class DiskLookup : public CliTest {
protected:
  DiskLookup() {
    const auto sys = Archives.Add(
        u"/vault", {.ArchiveUri = u"arl:/machine/vault/sys", .Settings = {.Name = u"sys"}},
        u"arc-s3cret");
    Archives.AddBackup(sys, u"B1",
                       {.CreationTime = 1000, .MetaInformation = {{"vm", u"<vm>web</vm>"}}});
    Disks.SetMachine(Machine());
    Disks.AddBackup(u"arl:/machine/vault/sys/B1", Backup(), u"arc-s3cret");
    ServeRecoveries(Service, Disks, Vms);
  }

  /// The source spaces that were planned into the target, in order.
  std::vector<std::uint32_t> AppliedSources() {
    std::vector<std::uint32_t> sources;
    for (const auto& [view, context] : Service.GetCalls(DiskManager::Apply)) {
      if (context.TargetSpaceId)
        sources.push_back(context.SourceSpaceId.value_or(0));
    }
    return sources;
  }

  /// The strids of the volumes of the last MountArchive.
  std::vector<Text> MountedStrids() {
    const auto calls = Service.GetCalls(MountArchive);
    std::vector<Text> strids;
    for (const auto& device : calls.empty() ? std::vector<MountManagement::MountDevice>()
                                            : std::get<0>(calls.back()).Devices)
      strids.push_back(device.DeviceStrid);
    return strids;
  }

  /// Runs each command, which must fail with the text, and checks that nothing was planned,
  /// copied, mounted or run: an Apply only opens the backup, and names no space.
  void ExpectEachRefused(const std::vector<std::string>& commands, const std::string& text,
                         Common::ErrorCode code = 0x1510019) {
    for (const std::string& command : commands)
      EXPECT_THAT(Halvcmd(command), FailedWith(code, text)) << command;
    for (const auto& [view, context] : Service.GetCalls(DiskManager::Apply))
      EXPECT_FALSE(context.TargetSpaceId) << context.Code;
    EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
    EXPECT_THAT(Service.GetMessages(MountArchive), IsEmpty());
    EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
    EXPECT_THAT(Work.GetTasks(), IsEmpty());
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  Fake::DiskManager Disks{Service, Tree, Model};
  Fake::VirtualInfrastructure Vms{Service};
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
      RecoverVm + "--disk=1 --target_disk=2",
      RecoverVm + "--volume=1-1 --target_volume=2-1",
      "create hsz --disk=2 --hsz_size=10mb",
      "resize hsz --disk=2 --hsz_size=60mb",
      "delete hsz --disk=2",
  };
  ExpectEachRefused(commands,
                    "Disk number 2 names more than one disk: ID 99 of 1099511627776 bytes, "
                    "ID 2 of 104857600 bytes.");
}

// Two volumes of one number on a disk are no view that disks can have: the view is refused
// whatever the command names, before the lookups count or find anything.
TEST_F(DiskLookup, RefusesAVolumeThatTwoVolumesOfTheMachineAnswerTo) {
  Disks.AlterViews([](View& view) { Fake::AddTwinVolume(*view.Target, 1, 2, 153); });
  ExpectEachRefused({RecoverDisk + "--volume=1-2 --target_volume=1-2",
                     RecoverVm + "--volume=1-2 --target_volume=1-2",
                     "create hsz --disk=1 --volume=2 --hsz_size=10mb",
                     "create hsz --disk=1 --volume=1-2 --hsz_size=10mb",
                     RecoverDisk + "--volume=1-2 --target_volume=1-1 --oss_numbers=false",
                     "create hsz --disk=1 --volume=1 --hsz_size=10mb --oss_numbers=false"},
                    "holds the volume 'vol-1-2' (space 104) with SpaceVolume.Number 2, which the "
                    "volume 'twin-153' (space 153) carries too on disk 1 (ID 1)",
                    0x952730);
}

TEST_F(DiskLookup, RefusesAVolumeThatTwoVolumesOfTheBackupAnswerTo) {
  Disks.AlterViews([](View& view) {
    if (view.Source)
      Fake::AddTwinVolume(*view.Source, 1, 2, 10053);
  });
  ExpectEachRefused(
      {Mount + "--volume=1-2 --mount_point=/mnt/system",
       RecoverDisk + "--volume=1-2 --target_disk=3", RecoverVm + "--volume=1-2 --target_disk=3",
       Mount + "--volume=1-2 --mount_point=/mnt/system --oss_numbers=false",
       RecoverDisk + "--volume=1-1 --target_disk=3 --oss_numbers=false"},
      "with SpaceVolume.Number 2, which the volume 'twin-10053' (space 10053) of the source "
      "carries too on disk 1 (ID 1)",
      0x952730);
}

/// The first two spaces of the group of the disk, listed the other way round.
void ListOutOfOrder(Computer& machine, std::uint32_t disk) {
  for (const auto& group : machine.Groups) {
    if (group->Disks.at(0)->ID == disk)
      std::swap(group->Spaces.at(0), group->Spaces.at(1));
  }
}

// A view that no disk can have is refused before any command acts on a volume of it, whichever
// machine describes it: a basic group listed out of the order of its starts, where a listing and
// a command would number its volumes apart, a boundary half a sector off, or a disk that tells no
// sector.
TEST_F(DiskLookup, RefusesAViewThatNoDisksCanHoldBeforeActingOnAnyVolume) {
  const std::vector<std::string> onTheMachine = {
      RecoverDisk + "--volume=1-1 --target_volume=1-1 --oss_numbers=false",
      RecoverDisk + "--disk=1 --target_disk=3", "create hsz --disk=1 --hsz_size=10mb",
      "clone disk --source=1 --target=3", SmartDisk + "--volume=1-1 --target_disk=3"};
  Disks.AlterViews([](View& view) { ListOutOfOrder(*view.Target, 1); });
  ExpectEachRefused(onTheMachine,
                    "lists the free space 103 (at byte 42991616 of the disk of ID 1) (PlaceInGroup "
                    "0) before the volume 'vol-1-1' (space 102) (PlaceInGroup 1)",
                    0x952730);
  // C ends half a sector into the free space behind it, each piece listed with it.
  Disks.AlterViews([](View& view) {
    Computer& machine = *view.Target;
    auto& spaces = machine.Groups.at(0)->Spaces;
    for (const auto& disk : {machine.Disks.at(0), machine.Groups.at(0)->Disks.at(0)}) {
      disk->SubDisks.at(0)->Size += 256;
      disk->SubDisks.at(1)->Start += 256;
      disk->SubDisks.at(1)->Size -= 256;
    }
    spaces.at(0)->SubDisks.at(0)->Size += 256;
    spaces.at(0)->Size += 256;
    spaces.at(1)->SubDisks.at(0)->Start += 256;
    spaces.at(1)->SubDisks.at(0)->Size -= 256;
    spaces.at(1)->Size -= 256;
    spaces.at(1)->FreeSpace -= 256;
  });
  ExpectEachRefused(onTheMachine,
                    "off the sectors of disk 1 (ID 1): its SubDisks.0.Start is 42991872, where the "
                    "disk's sectors are of 512 bytes",
                    0x952730);
  Disks.AlterViews([](View& view) {
    view.Target->Disks.at(0)->SectorSize = 0;
    view.Target->Groups.at(0)->Disks.at(0)->SectorSize = 0;
  });
  ExpectEachRefused(onTheMachine, "holds disk 1 (ID 1) with SectorSize 0", 0x952730);
  // The backup's C and Data listed the other way round.
  Disks.AlterViews([](View& view) {
    if (view.Source)
      ListOutOfOrder(*view.Source, 1);
  });
  ExpectEachRefused({Mount + "--volume=1-1 --mount_point=/mnt/system --oss_numbers=false",
                     RecoverDisk + "--volume=1-1 --target_disk=3 --oss_numbers=false",
                     RecoverVm + "--volume=1-1 --target_disk=3 --oss_numbers=false"},
                    "of the source (PlaceInGroup 0) before the volume", 0x952730);
}

TEST_F(DiskLookup, RefusesAVolumeNumberThatVolumesOfTwoDisksCarry) {
  // Volume 1 is C on disk 1 and E on disk 2; the letters and pairs name one of them each.
  ExpectEachRefused({RecoverDisk + "--volume=1-2 --target_volume=1",
                     RecoverDisk + "--volume=1-1,1-2 --target_volume=1-1,1",
                     RecoverVm + "--volume=1-2 --target_volume=1"},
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
      {RecoverVm + "--volume=1-4 --target_disk=3", "No volume is '1-4'."},
      // A dynamic volume or free space by its place, which the backup or the machine lacks.
      {RecoverDisk + "--volume=Dyn9 --target_disk=3", "No volume is 'Dyn9'."},
      {Mount + "--volume=Dyn9", "No volume is 'Dyn9'."},
      {RecoverDisk + "--volume=1-1 --target_volume=Unallocated-Dyn9",
       "No free space is 'Unallocated-Dyn9'."},
      // Volumes without a GUID carry the zero one, which names none of them.
      {Mount + "--volume={00000000-0000-0000-0000-000000000000}",
       "Failed to get a disk for a volume with parameters '00000000-0000-0000-0000-000000000000'."},
      {RecoverDisk + "--volume=00000000-0000-0000-0000-000000000000 --target_disk=3",
       "Failed to get a disk for a volume with parameters '00000000-0000-0000-0000-000000000000'."},
  };
  for (const auto& [command, text] : cases) {
    const auto run = Halvcmd(command);
    EXPECT_EQ(run.Status, 1) << command;
    EXPECT_THAT(run.Err, testing::HasSubstr(text)) << command;
  }
  EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Service.GetMessages(MountArchive), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(DiskLookup, RefusesADiskWhoseIdAnotherDiskCarries) {
  // The disk manager is sent IDs: the ID of disk 1, which disk 2 carries too, names either. No
  // view holds two disks of one ID, and the view is refused before any lookup, naming both.
  Disks.AlterViews([](View& view) { view.Target->Disks.at(1)->ID = 1; });
  ExpectEachRefused(
      {"clone disk --source=1 --target=2", "clone disk --source=2 --target=3",
       RecoverDisk + "--disk=1 --target_disk=2", RecoverMbr + "--disk=1 --target_disk=2",
       RecoverDisk + "--volume=1-1 --target_disk=2", RecoverVm + "--disk=1 --target_disk=2",
       "create hsz --disk=2 --hsz_size=10mb"},
      "Asked to describe the disks of the machine, the disk manager answered with a view that "
      "holds disk 2 (ID 1, 'disk-2', 104857600 bytes) and disk 1 (ID 1, 'disk-1', 104857600 "
      "bytes) with one ID, 1, where a disk's ID names one disk",
      0x952730);
}

TEST_F(DiskLookup, RefusesADiskWhoseIdAnotherDiskOfTheBackupCarries) {
  Disks.AlterViews([](View& view) {
    if (view.Source)
      view.Source->Disks.at(1)->ID = 1;
  });
  ExpectEachRefused(
      {RecoverDisk + "--disk=1 --target_disk=3", RecoverMbr + "--disk=1 --target_disk=3",
       Mount + "--volume=1-2 --mount_point=/mnt/data", RecoverVm + "--disk=2 --target_disk=3"},
      "Asked to read its source from 'arl:/machine/vault/sys/B1', the disk manager answered with "
      "a view that holds disk 2 (ID 1, 'disk-2', 41943040 bytes) of the source and disk 1 (ID 1, "
      "'disk-1', 83886080 bytes) of the source with one ID, 1, where a disk's ID names one disk",
      0x952730);
}

TEST_F(DiskLookup, RefusesANewViewThatDoesNotHoldTheChangeAndCarriesNothingOut) {
  // Each change onto disk 3 (ID 3), the last, and the deletion of the zone on disk 2, answered
  // with a view that does not hold it.
  const std::string commands[] = {
      RecoverDisk + "--disk=1 --target_disk=3", RecoverMbr + "--disk=1 --target_disk=3",
      RecoverVm + "--disk=1 --target_disk=3", "clone disk --source=1 --target=3", "delete hsz"};
  const std::pair<std::optional<Fake::Reshaping>, std::string> answers[] = {
      {Fake::Reshaping::Renumbered,
       "holds disk 3 (ID 3, 'disk-3', 104857600 bytes) as disk 103 (ID 3, 'disk-3', 104857600 "
       "bytes)"},
      {Fake::Reshaping::Swapped,
       "holds disk 1 (ID 1, 'disk-1', 104857600 bytes) as disk 3 (ID 1, 'disk-3', 104857600 "
       "bytes)"},
      {Fake::Reshaping::Smaller, "as disk 3 (ID 3, 'disk-3', 52428800 bytes)"},
      {Fake::Reshaping::Larger, "as disk 3 (ID 3, 'disk-3', 105906176 bytes)"},
      // A change answered with the view that it was sent: the copy would never be made.
      {std::nullopt, "plans nothing more than the view that was sent"},
  };
  for (const auto& [reshaping, text] : answers) {
    if (reshaping)
      Disks.ReshapeChanges(*reshaping);
    else
      Service.Contradict(Fake::Contradiction::Unchanged);
    for (const std::string& command : commands) {
      const auto run = Halvcmd(command);
      EXPECT_THAT(run, FailedWith(0x952730, text)) << command;
      EXPECT_THAT(run, FailedWith(0x952730, command.starts_with("delete")
                                                ? "Asked to delete the volume '"
                                                : "onto disk 3 (ID 3), the disk manager answered"))
          << command;
    }
  }
  EXPECT_THAT(Service.GetMessages(DiskManager::Perform), IsEmpty());
  EXPECT_THAT(Service.GetMessages(MountArchive), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(DiskLookup, RefusesANewViewWhoseDisksHaveLeftTheirGroups) {
  // Each disk keeps its ID, number, strid and size, and names the group that it named before; the
  // groups are what the answer moves. Taken as they came, volume 1-2 of the backup would be the
  // machine's D, and the MBR or the disk copied would be read from a layout of the machine.
  const std::pair<std::function<std::function<void(View&)>()>, std::string> answers[] = {
      // The view that reads the backup holds the machine's group of disk 1 in the backup, and the
      // backup's in the machine, as a service answers that gives each record as another of its
      // kind: the backup's disk 1 names the group that came, the machine's the one that went.
      {[] {
         return [](View& view) {
           if (!view.Source)
             return;
           std::swap(view.Source->Groups.at(0), view.Target->Groups.at(0));
           view.Source->Disks.at(0)->GroupID = view.Source->Groups.at(0)->ID;
         };
       },
       // The machine's disk 1 then comes in the backup's group, which holds it of the backup's
       // size.
       "Asked to read its source from 'arl:/machine/vault/sys/B1', the disk manager answered with "
       "a view that holds disk 1 (ID 1, 'disk-1', 83886080 bytes) as disk 1 (ID 1, 'disk-1', "
       "104857600 bytes): the first in disk group 10001, the second in the machine's list of "
       "disks"},
      // Once the backup is read, its group of disk 1 comes under another ID than the disk names.
      {[] {
         return [seen = 0](View& view) mutable {
           if (view.Source && ++seen > 1)
             view.Source->Groups.at(0)->ID = 10099;
         };
       },
       // Its spaces still name the group by the ID that it had.
       "lists the volume 'vol-1-1' (space 10002) of the source in disk group 10099, with GroupID "
       "10001"},
  };
  const std::string commands[] = {Mount + "--volume=1-2 --mount_point=/mnt/data",
                                  RecoverMbr + "--disk=1 --target_disk=2",
                                  RecoverDisk + "--disk=1 --target_disk=3"};
  for (const auto& [alteration, text] : answers) {
    for (const std::string& command : commands) {
      Disks.AlterViews(alteration());
      EXPECT_THAT(Halvcmd(command), FailedWith(0x952730, text)) << command;
    }
  }
  EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Service.GetMessages(DiskManager::Perform), IsEmpty());
  EXPECT_THAT(Service.GetMessages(MountArchive), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(DiskLookup, RefusesAChangeAnsweredWithAnotherBesideIt) {
  // Each change answered as asked, and beside it a volume of a disk that it leaves alone deleted
  // or halved in turn: the copy onto disk 3 leaves the zone of disk 2, and the zone's own steps
  // leave C and D of disk 1.
  Service.Contradict(Fake::Contradiction::PlusOne);
  const std::string commands[] = {"clone disk --source=1 --target=3",
                                  RecoverDisk + "--disk=1 --target_disk=3",
                                  RecoverMbr + "--disk=1 --target_disk=3", "delete hsz"};
  for (const std::string& command : commands) {
    for (int turn = 0; turn < 2; ++turn) {
      const auto run = Halvcmd(command);
      EXPECT_THAT(run, FailedWith(0x952730, "the disk manager answered with a view that "))
          << command;
      EXPECT_THAT(run.Err, AnyOf(HasSubstr(", which the view sent held"), HasSubstr("with Size ")))
          << command;
    }
  }
  EXPECT_THAT(Service.GetMessages(DiskManager::Perform), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(DiskLookup, RefusesAVolumeWhoseStridsTheOpenedBackupHasRotated) {
  // Opening the backup answers the volumes of its disk 1 each under the strid of the next: taken
  // as they came, 1-2 would mount C.
  Service.Handle(DiskManager::Apply, [](std::shared_ptr<View>& view, Context&) {
    std::vector<std::shared_ptr<Volume>> volumes;
    for (const auto& group : view->Source->Groups) {
      for (const auto& space : group->Spaces) {
        if (space->SpaceVolume && space->SubDisks.at(0)->DiskID == 1)
          volumes.push_back(space->SpaceVolume);
      }
    }
    const std::u16string first = volumes.front()->Strid;
    for (std::size_t i = 0; i + 1 < volumes.size(); ++i)
      volumes[i]->Strid = volumes[i + 1]->Strid;
    volumes.back()->Strid = first;
  });
  EXPECT_THAT(Halvcmd(Mount + "--volume=1-2 --mount_point=/mnt/data"),
              FailedWith(0x952730,
                         "Asked to apply a context that names no space, the disk "
                         "manager answered with a view that holds the volume 'vol-1-1'"));
  EXPECT_THAT(Service.GetMessages(MountArchive), IsEmpty());
}

TEST_F(DiskLookup, RefusesAnAutomaticMappingAnsweredWithTheViewAsItWasSent) {
  // IDs kept from one change to the next: each checkpoint names a disk or a volume that the view
  // sent held already (Data onto D, 104, which is 20 MiB), as a mapping onto them would, but the
  // view plans nothing, and what would be carried out was never mapped.
  Disks.ReuseIds();
  Service.Contradict(Fake::Contradiction::Unchanged);
  const std::string volumes =
      "Asked to map the volumes onto the target, the disk manager "
      "answered with a view that plans nothing more";
  const std::string disks =
      "Asked to map the disks onto the target, the disk manager answered "
      "with a view that plans nothing more";
  const std::pair<std::string, std::string> commands[] = {
      {RecoverDisk + "--volume=1-2 --size=20mb", volumes},
      {RecoverDisk + "--volume=1-2", volumes},
      {RecoverDisk + "--disk=1", disks},
      {RecoverVm + "--volume=1-1,1-2", volumes},
  };
  for (const auto& [command, text] : commands)
    EXPECT_THAT(Halvcmd(command), FailedWith(0x952730, text)) << command;
  EXPECT_THAT(AppliedSources(), IsEmpty());
  EXPECT_THAT(Service.GetMessages(DiskManager::Perform), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(DiskLookup, ActsOnTheVeryVolumeThatItFoundByGuidOrLetter) {
  const std::pair<std::string, std::uint32_t> recoveries[] = {
      {RecoverDisk + G + "--target_volume=2-1", 10006},
      {RecoverDisk + "--volume=G --target_disk=3", 10006},
      {RecoverVm + G + "--target_volume=2-1", 10006},
      // H lies on the second disk of its group alone, which has no volume of H's number.
      {RecoverDisk + "--volume=H --target_disk=3", 10009},
      {RecoverVm + "--volume=H --target_disk=3", 10009},
  };
  for (const auto& [command, source] : recoveries) {
    const std::size_t before = AppliedSources().size();
    ASSERT_THAT(Halvcmd(command), Succeeded()) << command;
    const std::vector<std::uint32_t> applied = AppliedSources();
    EXPECT_EQ(std::vector(applied.begin() + before, applied.end()), std::vector{source}) << command;
  }

  const std::pair<std::string, Text> mounts[] = {
      {Mount + G + "--mount_point=/mnt/g", u"vol-2-1"},
      {Mount + "--volume=H --mount_point=/mnt/h", u"dyn-1"},
  };
  for (const auto& [command, strid] : mounts) {
    ASSERT_THAT(Halvcmd(command), Succeeded()) << command;
    EXPECT_EQ(MountedStrids(), std::vector<Text>{strid}) << command;
  }

  // A backup whose disk 1 claims the group of disk 2, on which G lies (its own volume 1 is the
  // boot volume), is refused as it is read, before a lookup could take one disk's volume for the
  // other's.
  Disks.AlterViews([](View& view) {
    if (view.Source)
      view.Source->Disks.at(0)->GroupID = 10005;
  });
  const std::size_t applied = AppliedSources().size();
  const std::size_t mounted = Service.GetMessages(MountArchive).size();
  for (const std::string& command :
       {RecoverDisk + G + "--target_volume=2-1", RecoverVm + "--volume=H --target_disk=3",
        Mount + G + "--mount_point=/mnt/g"})
    EXPECT_THAT(Halvcmd(command),
                FailedWith(0x952730, "holds disk 1 (ID 1) of the source with GroupID 10005"))
        << command;
  EXPECT_EQ(AppliedSources().size(), applied);
  EXPECT_EQ(Service.GetMessages(MountArchive).size(), mounted);
}

// The machine's own view, which every command starts from, is held as an answer to a change is:
// one that describes D under the strid of C, or E with more free bytes than bytes, is no disk's,
// and nothing is planned, copied, backed up or run on it.
TEST_F(DiskLookup, ActsOnNothingOfAMachineDescribedAsNoDiskCanBe) {
  const std::pair<std::function<void(Space&)>, std::string> cases[] = {
      {[](Space& d) { d.MountStrid = u"vol-1-1"; },
       "Asked to describe the disks of the machine, the disk manager answered with a view that "
       "holds the volume 'vol-1-2' (space 104) with MountStrid 'vol-1-1', which the volume "
       "'vol-1-1' (space 102) carries too, as its SpaceVolume.Strid"},
      {[](Space& d) { d.FreeSpace = d.Size + 1; },
       "holds the volume 'vol-1-2' (space 104) with FreeSpace 20971521, where its Size is "
       "20971520"},
  };
  for (const auto& [change, refusal] : cases) {
    Disks.AlterViews([change](View& view) {
      for (const auto& space : view.Target->Groups.at(0)->Spaces) {
        if (space->SpaceVolume && space->SpaceVolume->Strid == u"vol-1-2")
          change(*space);
      }
    });
    ExpectEachRefused({"clone disk --source=1 --target=3", RecoverDisk + "--disk=1 --target_disk=3",
                       RecoverVm + "--disk=1 --target_disk=3", BackUp + "--volume=C",
                       "create hsz --disk=2 --hsz_size=10mb", "delete hsz --disk=2"},
                      refusal, 0x952730);
  }
}

TEST_F(DiskLookup, SeesAGuidThatTheServiceWritesInBraces) {
  // Data carries G's GUID too, which the service writes in braces the first time: the two are
  // one GUID, and a GUID leads to one volume, so the backup's description is refused.
  Disks.AlterViews([](View& view) {
    if (view.Source)
      view.Source->Groups.at(0)->Spaces.at(1)->SpaceVolume->VolumeGuid = GuidOfG;
  });
  const auto braced = [](std::string packet) {
    const std::string bare = "6B29FC40-CA47-1067-B31D-00DD010662DA";
    if (const auto at = packet.find(bare); at != std::string::npos)
      packet.replace(at, bare.size(), '{' + bare + '}');
    return packet;
  };
  for (const Binding::RequestDescriptor* method :
       {&DiskManager::GetView.Descriptor(), &DiskManager::SetSource.Descriptor(),
        &DiskManager::Apply.Descriptor()})
    Service.RewriteReplies({method->ComponentId, method->MethodId}, braced);
  ExpectEachRefused({Mount + G + "--mount_point=/mnt/g", RecoverDisk + G + "--target_disk=3",
                     RecoverVm + G + "--target_disk=3"},
                    "holds the volume 'vol-2-1' (space 10006) of the source with "
                    "SpaceVolume.VolumeGuid '6B29FC40-CA47-1067-B31D-00DD010662DA', which the "
                    "volume 'vol-1-2' (space 10003) of the source carries too, as its "
                    "SpaceVolume.VolumeGuid",
                    0x952730);
}

TEST_F(DiskLookup, RefusesTwoVolumesIntoOneSpaceOfTheVirtualMachine) {
  const std::pair<std::string, std::string> targets[] = {
      {"1-1,C", "'1-1' and 'C'."},
      {"C,1-1", "'C' and '1-1'."},
      {"unallocated-2-1,UNALLOCATED-2-1", "'unallocated-2-1' and 'unallocated-2-1'."},
  };
  for (const auto& [target, named] : targets) {
    EXPECT_THAT(
        Halvcmd(RecoverVm + "--volume=1-1,1-2 --target_volume=" + target),
        FailedWith(0x1510019, "Parameter 'target_volume' names one space more than once: " + named))
        << target;
  }
  EXPECT_THAT(AppliedSources(), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(DiskLookup, RefusesOneVolumeOrDiskUnderTwoNames) {
  // On the machine and in the backup alike, C is 1-1 and the first disk is 1.
  const std::pair<std::string, std::string> cases[] = {
      {RecoverDisk + "--volume=1-1,C --target_disk=3", "'1-1' and 'C'."},
      {RecoverDisk + "--volume=C,c --target_disk=3", "'C' and 'c'."},
      {RecoverDisk + "--volume=1-1,1-01 --target_volume=2-1,1-2", "'1-1' and '1-1'."},
      {RecoverVm + "--volume=1-1,C --target_disk=3", "'1-1' and 'C'."},
      {RecoverVm + "--volume=C:,1-1 --target_volume=2-1,1-2", "'C' and '1-1'."},
      {Mount + "--volume=1-1,C --mount_point=/mnt/a,/mnt/b", "'1-1' and 'C'."},
      {Mount + "--volume=1-1,1-01 --mount_point=/mnt/a,/mnt/b", "'1-1' and '1-1'."},
      {BackUp + "--volume=1-1,c:", "'1-1' and 'c'."},
  };
  for (const auto& [command, named] : cases) {
    EXPECT_THAT(
        Halvcmd(command),
        FailedWith(0x1510019, "Parameter 'volume' names one space more than once: " + named))
        << command;
  }
  ExpectEachRefused(
      {RecoverDisk + "--disk=1,01 --target_disk=2,3", RecoverMbr + "--disk=1,01 --target_disk=2,3",
       RecoverVm + "--disk=01,1 --target_disk=2,3", BackUp + "--disk=1,01"},
      "Parameter 'disk' names one disk more than once: '1' and '1'.");
  EXPECT_THAT(Service.GetMessages(DiskManager::FindSourceSpacesByPattern), IsEmpty());
}

// A disk or a volume is read as the listings show it ("Disk 2" too), in every command that takes
// one; a number written otherwise names nothing that they show and is refused, naming the option,
// before anything is asked of the disk manager, rather than sent as a pattern or read another way.
TEST_F(DiskLookup, ReadsADiskOrVolumeAsTheListingsShowItOrRefusesIt) {
  const std::string BackUp = "backup disk --loc=/vault --credentials=al,loc-s3cret --arc=new ";
  const std::string Zone = "create hsz --size=10MB ";
  const std::pair<std::string, std::string> refused[] = {
      {BackUp + "--disk=+1", "disk"},
      {BackUp + "--disk=0x1", "disk"},
      {BackUp + "--disk=-0", "disk"},
      {BackUp + "--disk=1e0", "disk"},
      {BackUp + "'--disk= 1'", "disk"},
      {BackUp + "'--disk=Disk +1'", "disk"},
      // The Num column's "Disk 1" written with other blanks or none is read as recover disk
      // reads it, and never handed to the disk manager as a pattern.
      {BackUp + "--disk=Disk1", "disk"},
      {BackUp + "'--disk= Disk 1'", "disk"},
      {BackUp + "--disk=Disk01", "disk"},
      {BackUp + "'--disk=Disk\t1'", "disk"},
      {BackUp + "--disk=1,DISK2", "disk"},
      // The word alone, in any case and with blanks, is the column's word without its number.
      {BackUp + "--disk=Disk", "disk"},
      {BackUp + "--disk=DISK", "disk"},
      {BackUp + "'--disk=Disk '", "disk"},
      {BackUp + "--disk=1,Disk", "disk"},
      {RecoverDisk + "--disk=Disk --target_disk=3", "disk"},
      {RecoverMbr + "--disk=1 --target_disk=disk", "target_disk"},
      {"clone disk --source=1 --target=Disk", "target"},
      {Zone + "--disk=DISK", "disk"},
      {"recover smart_disk " + Archive + "--disk=Disk --target_disk=2", "disk"},
      {RecoverDisk + "--disk=Disk1 --target_disk=3", "disk"},
      {RecoverDisk + "'--disk= Disk 1' --target_disk=3", "disk"},
      {RecoverDisk + "--disk=1 '--target_disk=Disk\t3'", "target_disk"},
      {BackUp + "--volume=Dyn+1", "volume"},
      {BackUp + "'--volume=Dyn 1'", "volume"},
      {BackUp + "--volume=1-0x1", "volume"},
      {RecoverDisk + "--disk=0x1 --target_disk=3", "disk"},
      {RecoverDisk + "'--disk=1 ' --target_disk=3", "disk"},
      {RecoverDisk + "--disk=1 --target_disk=1h", "target_disk"},
      {RecoverDisk + "--volume=+1-1 --target_disk=3", "volume"},
      {RecoverDisk + "--volume=1-1 --target_volume=Unallocated-2-+1", "target_volume"},
      {RecoverMbr + "--disk=1.0 --target_disk=3", "disk"},
      {RecoverVm + "--volume=-1 --target_disk=3", "volume"},
      {Mount + "--volume=Unallocated-Dyn+1", "volume"},
      {"clone disk --source=0x1 --target=3", "source"},
      {Zone + "--disk=+2", "disk"},
      {"recover smart_disk " + Archive + "--disk=+1 --target_disk=2", "disk"},
      {"recover smart_disk " + Archive + "--disk=1 '--target_disk=Disk 0x2'", "target_disk"},
      {"recover smart_disk " + Archive + "--volume=Dyn+1", "volume"},
  };
  for (const auto& [command, option] : refused)
    EXPECT_THAT(Halvcmd(command), FailedWith(0x1512020, "Parameter '" + option + "' is invalid."))
        << command;
  EXPECT_THAT(Service.GetMessages(DiskManager::FindSourceDisksByPattern), IsEmpty());
  EXPECT_THAT(Service.GetMessages(DiskManager::FindSourceSpacesByPattern), IsEmpty());
  EXPECT_THAT(Service.GetMessages(DiskManager::FindTargetDisksByPattern), IsEmpty());
  EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Service.GetMessages(MountArchive), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  // The Num column's "Disk 2" and "disk 2" are disk 2, as "2" and "02" are.
  const std::size_t before = Service.GetMessages(DiskManager::CopyDisk).size();
  for (const std::string disk : {"'Disk 2'", "'disk 2'", "02"}) {
    EXPECT_THAT(Halvcmd(RecoverDisk + "--disk=1 --target_disk=" + disk), Succeeded()) << disk;
    EXPECT_THAT(Halvcmd("clone disk --source=1 --target=" + disk), Succeeded()) << disk;
  }
  EXPECT_EQ(Service.GetMessages(DiskManager::CopyDisk).size(), before + 6);
  EXPECT_THAT(Halvcmd(BackUp + "'--disk=Disk 1'"), Succeeded());
  EXPECT_EQ(Service.GetCalls(DiskManager::FindSourceDisksByPattern).size(), 1u);
  EXPECT_EQ(std::get<1>(Service.GetCalls(DiskManager::FindSourceDisksByPattern).back()), u"1");
}

TEST_F(DiskLookup, ReadsALetterInEitherCaseWithOrWithoutItsColon) {
  const std::pair<std::string, std::uint32_t> recoveries[] = {
      {RecoverDisk + "--volume=c --target_disk=3", 10002},
      {RecoverDisk + "--volume=C: --target_disk=3", 10002},
      {RecoverVm + "--volume=c: --target_disk=3", 10002},
      {RecoverVm + "--volume=g --target_disk=3", 10006},
  };
  for (const auto& [command, source] : recoveries) {
    const std::size_t before = AppliedSources().size();
    ASSERT_THAT(Halvcmd(command), Succeeded()) << command;
    const std::vector<std::uint32_t> applied = AppliedSources();
    EXPECT_EQ(std::vector(applied.begin() + before, applied.end()), std::vector{source}) << command;
  }
  for (const std::string volume : {"c", "C:", "g:"}) {
    ASSERT_THAT(Halvcmd(Mount + "--volume=" + volume + " --mount_point=/mnt/x"), Succeeded());
    EXPECT_EQ(MountedStrids(), std::vector<Text>{volume == "g:" ? u"vol-2-1" : u"vol-1-1"});
  }
}

TEST_F(DiskLookup, RefusesALetterThatTwoVolumesAnswerToInTheirTwoCases) {
  Disks.AlterViews([](View& view) {
    view.Target->Groups.at(0)->Spaces.at(2)->SpaceVolume->Letter = u"c";
    if (view.Source)
      view.Source->Groups.at(0)->Spaces.at(1)->SpaceVolume->Letter = u"c";
  });
  ExpectEachRefused(
      {Mount + "--volume=C --mount_point=/mnt/c", RecoverDisk + "--volume=c --target_disk=3",
       RecoverVm + "--volume=C: --target_disk=3"},
      "names more than one volume: 1-1 (C) in space 10002, 1-2 (c) in space 10003.");
  ExpectEachRefused({RecoverDisk + "--volume=1-1 --target_volume=c"},
                    "'c' names more than one volume: 1-1 (C) in space 102, 1-2 (c) in space 104.");
}

TEST_F(DiskLookup, TakesNoFreeSpaceForAVolumeToRecoverMountOrBackUp) {
  // What a free space holds is nothing: it is a target only. In the backup, Unallocated-Dyn1 is
  // the free space of the dynamic group on disk 3, and unallocated-1-1 that of disk 1.
  Service.Handle(DiskManager::FindSourceSpacesByPattern,
                 [](const std::shared_ptr<View>& view, const Text&,
                    std::vector<std::shared_ptr<Space>>& found) {
                   found = {view->Source->Groups.at(0)->Spaces.at(2)};
                 });
  const std::string dynamic =
      "'Unallocated-Dyn1' names free space Unallocated-Dyn1, which holds no volume.";
  const std::string basic =
      "'unallocated-1-1' names free space Unallocated-1-1, which holds no volume.";
  ExpectEachRefused({RecoverDisk + "--volume=Unallocated-Dyn1 --target_disk=3",
                     RecoverDisk + "--volume=Unallocated-Dyn1 --target_volume=unallocated-3-1",
                     RecoverDisk + "--volume=1-1,Unallocated-Dyn1",
                     Mount + "--volume=Unallocated-Dyn1 --mount_point=/mnt/free"},
                    dynamic, 0x151001E);
  ExpectEachRefused({RecoverDisk + "--volume=unallocated-1-1 --target_disk=3"}, basic, 0x151001E);
  // The disk manager finds it by its name, and it is refused all the same.
  ExpectEachRefused({SmartDisk + "--volume=Unallocated-1-1 --target_disk=3"},
                    "'Unallocated-1-1' names free space Unallocated-1-1", 0x151001E);
  ExpectEachRefused(
      {RecoverVm + "--volume=Unallocated-Dyn1 --target_disk=2",
       RecoverVm + "--volume=Unallocated-Dyn1", RecoverVm + "--volume=unallocated-1-1"},
      "names free space Unallocated-", 0x21F0009);
  // On the machine, the free space after C.
  ExpectEachRefused({BackUp + "--volume=1-1,unallocated-1-1"},
                    "'unallocated-1-1' names free space Unallocated-1-1, which holds no volume.",
                    0x151001E);
}

TEST_F(DiskLookup, HoldsASpaceThatThePatternFindsToTheNameTyped) {
  // The disk manager answers each pattern with the space of one ID, of the side that it searched.
  std::uint32_t source = 0;
  std::uint32_t target = 0;
  const auto spaceOf = [](const Computer& side, std::uint32_t id) {
    for (const auto& group : side.Groups) {
      for (const auto& space : group->Spaces) {
        if (space->ID == id)
          return space;
      }
    }
    return std::shared_ptr<Space>();
  };
  Service.Handle(DiskManager::FindSourceSpacesByPattern,
                 [&](const std::shared_ptr<View>& view, const Text&,
                     std::vector<std::shared_ptr<Space>>& found) {
                   found = {spaceOf(*view->Source, source)};
                 });
  Service.Handle(DiskManager::FindTargetSpacesByPattern,
                 [&](const std::shared_ptr<View>& view, const Text&, std::uint32_t,
                     std::vector<std::shared_ptr<Space>>& found) {
                   found = {spaceOf(*view->Target, target)};
                 });
  struct Case {
    std::string Command;
    std::uint32_t Source;
    std::uint32_t Target;
    std::string Refusal;
  };
  const Case cases[] = {
      // Disk 2 of the machine holds E, and then the zone, its second volume.
      {SmartDisk + "--volume=1-2 --target_volume=2-2", 10003, 107,
       "Asked for what '2-2' names, 2-2 in space 108 ('vol-2-2'), the disk manager answered "
       "with 2-1 (E) in space 107 ('vol-2-1'). Nothing was done."},
      // The backup's boot volume, C, for Data.
      {SmartDisk + "--volume=1-2 --target_disk=3", 10002, 0,
       "Asked for what '1-2' names, 1-2 in space 10003 ('vol-1-2'), the disk manager answered "
       "with 1-1 (C) in space 10002 ('vol-1-1'). Nothing was done."},
      {SmartDisk + "--volume=H --target_disk=3", 10006, 0,
       "'H' names, 4-1 (H) in space 10009 ('dyn-1'), the disk manager answered with 2-1 (G)"},
      {SmartDisk + "--volume=Dyn1 --target_disk=3", 10002, 0,
       "'Dyn1' names, 4-1 (H) in space 10009 ('dyn-1'), the disk manager answered with 1-1 (C)"},
      {SmartDisk + "--volume=vol-2-1 --target_disk=3", 10009, 0,
       "'vol-2-1' names, 2-1 (G) in space 10006 ('vol-2-1'), the disk manager answered with 4-1 "
       "(H) in space 10009 ('dyn-1')"},
      // D's strid, on the machine that is backed up.
      {BackUp + "--volume=vol-1-2", 102, 0,
       "Asked for what 'vol-1-2' names, 1-2 (D) in space 104 ('vol-1-2'), the disk manager "
       "answered with 1-1 (C) in space 102 ('vol-1-1'). Nothing was done."},
  };
  for (const Case& each : cases) {
    source = each.Source;
    target = each.Target;
    EXPECT_THAT(Halvcmd(each.Command), FailedWith(0x1512071, each.Refusal)) << each.Command;
  }
  EXPECT_THAT(AppliedSources(), IsEmpty());
  EXPECT_THAT(Service.GetMessages(DiskManager::CopyDisk), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  // Answered with what each names, the same recovery goes on.
  source = 10003;
  target = 108;
  ASSERT_THAT(Halvcmd(SmartDisk + "--volume=1-2 --target_volume=2-2"), Succeeded());
  EXPECT_EQ(AppliedSources(), std::vector<std::uint32_t>{10003});
}

}  // namespace
}  // namespace Testing
