// What `list disks` and `list content` print in their first column, typed back into every command
// that takes a disk's volume, names that very row's space, where the disk manager lists its
// spaces otherwise than where they start: volumes whose numbers run against their places, free
// spaces listed backwards, and a dynamic group that lists a volume before one that starts in front
// of it. A view that lists a basic group as [root, boot, free] is refused by every command.

#include <algorithm>
#include <functional>

#include "data/schema/unit_conversion.h"
#include "interfaces/disk.h"
#include "interfaces/file.h"
#include "interfaces/location.h"
#include "interfaces/migration.h"
#include "interfaces/mount.h"
#include "interfaces/profile_vault.h"
#include "tests/cli/disks/served_recoveries.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/disks/slice_disks.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "types/backup_plan.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using Fake::MiB;
using MountManagement::MountManager::MountArchive;
using Text = std::u16string;
namespace Migration = MigrationManagement::MigrationManager;
namespace ProfileVault = AccessManagement::ProfileVault;

const std::string Archive = "--loc=/vault --arc=sys --password=arc-s3cret --backup=B1 ";

/// Disk 2's volumes E (number 2) and F (number 1), each nearly empty.
const Fake::VolumeSpec VolumeE{.Number = 2, .Letter = u"E", .Size = 20 * MiB, .Free = 18 * MiB};
const Fake::VolumeSpec VolumeF{.Number = 1, .Letter = u"F", .Size = 20 * MiB, .Free = 18 * MiB};

/// Disk 1, its volumes nearly empty: boot (number 1) and root (C, number 2) from its first MiB,
/// then free space.
Fake::DiskLayout WithBootAndRoot() {
  Fake::DiskLayout layout;
  layout.AddDisk(1, 100 * MiB)
      .Volume({.Number = 1, .Label = u"boot", .Size = 10 * MiB, .Free = 8 * MiB})
      .Volume({.Number = 2, .Letter = u"C", .Label = u"root", .Size = 40 * MiB, .Free = 38 * MiB});
  return layout;
}

/// The machine and the backup alike. Disk 1 as above. Disk 2: E, free space, F, free space; its
/// listings show the two free spaces the other way round. Disks 3 and 4: a dynamic group that
/// lists X, 40 MiB into disk 3, before Y, which starts at disk 3's first MiB and goes on on disk 4;
/// then the free spaces of disk 3 and of disk 4.
Fake::DiskLayout Layout() {
  Fake::DiskLayout layout = WithBootAndRoot();
  layout.AddDisk(2, 100 * MiB).Volume(VolumeE).Free(10 * MiB).Volume(VolumeF);
  layout.AddDynamicGroup({3, 4})
      .Volume({.Letter = u"X", .Free = 8 * MiB}, {{3, 10 * MiB, 40 * MiB}})
      .Volume({.Letter = u"Y", .Free = 18 * MiB}, {{3, 10 * MiB, MiB}, {4, 10 * MiB}});
  return layout;
}

/// Lists the first two spaces of disk 1's group the other way round, as [root, boot, free].
void ListRootBeforeBoot(Computer& computer) {
  for (const auto& group : computer.Groups) {
    if (group->Disks.size() == 1 && group->Disks[0]->NtNumber == 1)
      std::swap(group->Spaces.at(0), group->Spaces.at(1));
  }
}

/// Lists disk 2's free space between its volumes after the free space at its end: the items of
/// a disk, like the views, may come in another order than their starts.
void ListFreeSpacesBackwards(Computer& computer) {
  auto& spaces = computer.Groups.at(1)->Spaces;
  std::rotate(spaces.begin() + 1, spaces.begin() + 2, spaces.end());
}

/// A row of a listing: its name, the ID of its space in the view, and the strid of its volume.
struct Row {
  std::string Name;
  std::uint32_t Id;
  Text Strid = {};
};

/// The rows that name spaces, in the order in which the listings print them, of the machine
/// (IDs from 101) or of the backup (from 10001). `base` is 100 or 10000.
std::vector<Row> Rows(std::uint32_t base, bool byNumber) {
  const auto id = [&](std::uint32_t n) { return base + n; };
  return {
      // Disk 1.
      {"1-1", id(2), u"vol-1-1"},
      {"1-2", id(3), u"vol-1-2"},
      {"Unallocated-1-1", id(4)},
      // Disk 2, whose free spaces come backwards.
      {byNumber ? "2-2" : "2-1", id(6), u"vol-2-2"},
      {byNumber ? "2-1" : "2-2", id(8), u"vol-2-1"},
      {"Unallocated-2-2", id(9)},
      {"Unallocated-2-1", id(7)},
      // The dynamic group.
      {"Dyn1", id(11), u"dyn-1"},
      {"Dyn2", id(12), u"dyn-2"},
      {"Unallocated-Dyn1", id(13)},
      {"Unallocated-Dyn2", id(14)},
      {"Unallocated-Dyn3", id(15)},
  };
}

/// What a command was sent for the space that it was given, read from the calls since `since`:
/// the ID of a space, or the strid of a volume.
using Sent = std::function<std::optional<std::variant<std::uint32_t, Text>>(std::size_t since)>;

/// A command that takes the name of a row of one listing, `{}` in its line.
struct Command {
  std::string Line;
  /// Whether it takes free spaces too.
  bool TakesFreeSpace = false;
  /// Whether it names the space by its strid rather than by its ID.
  bool ByStrid = false;
  std::function<std::size_t()> Count;
  Sent Read;
};

class TypedBack : public CliTest {
protected:
  TypedBack() {
    const auto sys = Archives.Add(
        u"/vault",
        {.ArchiveUri = u"arl:/machine/vault/sys", .Type = 2, .Settings = {.Name = u"sys"}},
        u"arc-s3cret");
    const auto backup = Archives.AddBackup(
        sys, u"B1", {.CreationTime = 1000, .MetaInformation = {{"vm", u"<vm>web</vm>"}}});
    Computer slice = Layout().Build(10000);
    ListFreeSpacesBackwards(slice);
    Fake::AddSliceDisks(Tree, backup, slice);
    Disks.SetMachine(Layout());
    // The free space between disk 2's volumes comes last among its items too.
    const Fake::ItemTree::Key between{u"disk-2-free-2", "mms::disk::free_space"};
    Tree.Remove(between);
    Tree.Add({u"disk-2", "mms::disk::disk"}, between, u"Unallocated",
             Por::Composite{{"VolumeStart", 21 * MiB}, {"VolumeSize", 10 * MiB}});
    Disks.AddBackup(u"arl:/machine/vault/sys/B1", Layout(), u"arc-s3cret");
    ServeRecoveries(Service, Disks, Vms);
    Service.Succeed(ProfileVault::AddAccountToProfile);
    Service.Succeed(ProfileVault::DeleteAccountsFromProfileBySpec);
    // Every location is known, and a folder found there, for backup disk.
    Service.Succeed(LocationManagement::LocationManager::FindLocation);
    Service.Succeed(FileManagement::FileManager::GetFileInfo);
  }

  /// The first context since the call `since` that planned a space into another: its source, or
  /// its target.
  Sent Planned(bool source) {
    return [this, source](std::size_t since) -> std::optional<std::variant<std::uint32_t, Text>> {
      const auto applied = Service.GetCalls(DiskManager::Apply);
      for (std::size_t i = since; i < applied.size(); ++i) {
        const Context& context = std::get<1>(applied[i]);
        if (source && context.TargetSpaceId && context.SourceSpaceId)
          return *context.SourceSpaceId;
        if (!source && context.TargetSpaceId && context.Code != 2)
          return *context.TargetSpaceId;
      }
      return std::nullopt;
    };
  }

  /// The strid of the volume that the first revision since the call `since` to give a size
  /// resized, in the view that it was sent with, whose IDs are those of the changes before it.
  std::optional<std::variant<std::uint32_t, Text>> Shrunk(std::size_t since) {
    const auto applied = Service.GetCalls(DiskManager::Apply);
    for (std::size_t i = since; i < applied.size(); ++i) {
      const auto& [view, context] = applied[i];
      if (context.Code != 2 || !context.Size || !context.TargetSpaceId)
        continue;
      for (const auto& group : view->Target->Groups) {
        for (const auto& space : group->Spaces) {
          if (space->ID == *context.TargetSpaceId && space->SpaceVolume)
            return space->SpaceVolume->Strid;
        }
      }
    }
    return std::nullopt;
  }

  std::size_t Applied() { return Service.GetCalls(DiskManager::Apply).size(); }

  /// The one volume that the last mount since `since` was sent.
  std::optional<std::variant<std::uint32_t, Text>> Mounted(std::size_t since) {
    const auto calls = Service.GetCalls(MountArchive);
    if (calls.size() <= since || std::get<0>(calls.back()).Devices.size() != 1)
      return std::nullopt;
    return std::get<0>(calls.back()).Devices[0].DeviceStrid;
  }

  /// The one volume that the last plan since `since` backs up.
  std::optional<std::variant<std::uint32_t, Text>> BackedUp(std::size_t since) {
    const auto messages = Work.GetMessages();
    if (messages.size() <= since)
      return std::nullopt;
    const auto plan = Por::Serialization::DeserializeFromUnit<Gtob::Dto::ProtectionPlan>(
        messages.back().Argument->At("ProtectionPlanData"));
    if (plan.Target.Inclusions.size() != 1)
      return std::nullopt;
    return plan.Target.Inclusions[0].Key.GetLocalID();
  }

  /// Runs each command with the name of each row that it takes, and expects it to act on that
  /// row's space.
  void ExpectEachNamesItsRow(const std::vector<Row>& rows, const std::vector<Command>& commands,
                             const std::string& options) {
    for (const Command& command : commands) {
      for (const Row& row : rows) {
        const bool isFree = row.Strid.empty();
        if (isFree && !command.TakesFreeSpace)
          continue;
        std::string line = command.Line;
        line.replace(line.find("{}"), 2, row.Name);
        line += " " + options;
        const std::size_t before = command.Count();
        const auto run = Halvcmd(line);
        const std::variant<std::uint32_t, Text> expected =
            command.ByStrid ? std::variant<std::uint32_t, Text>(row.Strid)
                            : std::variant<std::uint32_t, Text>(row.Id);
        ASSERT_THAT(run, Succeeded()) << line;
        EXPECT_EQ(command.Read(before), expected) << line;
      }
    }
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  Fake::DiskManager Disks{Service, Tree, Model};
  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(TypedBack, EachNameThatTheListingsShowNamesItsRowInEveryCommand) {
  const auto applied = [this] { return Applied(); };
  const auto mounts = [this] { return Service.GetCalls(MountArchive).size(); };
  const auto plans = [this] { return Work.GetMessages().size(); };
  const auto mounted = [this](std::size_t since) { return Mounted(since); };
  const auto backedUp = [this](std::size_t since) { return BackedUp(since); };
  const auto shrunk = [this](std::size_t since) { return Shrunk(since); };
  // The machine's names, as targets and as volumes to act on.
  const std::vector<Command> machine = {
      {"recover disk " + Archive + "--volume=E --target_volume={}", true, false, applied,
       Planned(false)},
      {"backup disk --loc=/vault --arc=new --volume={}", false, true, plans, backedUp},
  };
  // The zone's commands take the volumes of one basic disk.
  const std::vector<Command> zone = {
      {"create hsz --disk=1 --hsz_size=55mb --volume={}", false, true, applied, shrunk},
      {"create hsz --disk=2 --hsz_size=65mb --volume={}", false, true, applied, shrunk},
  };
  // The backup's names, as volumes to recover or mount.
  const std::vector<Command> backup = {
      {"recover disk " + Archive + "--volume={} --target_disk=2", false, false, applied,
       Planned(true)},
      {"recover vm " + Archive + WebVm + "--volume={} " + "--target_disk=2", false, false, applied,
       Planned(true)},
      {"mount " + Archive + "--volume={} --mount_point=/mnt/x", false, true, mounts, mounted},
  };

  const Command smartDisk = {"recover smart_disk " + Archive + "--volume={} --target_disk=2", false,
                             false, applied, Planned(true)};

  for (const bool byNumber : {true, false}) {
    const std::string options = byNumber ? "" : "--oss_numbers=false";
    const std::vector<std::string> disks = {
        "Disk 1",           "{}", "{}", "{}", "Disk 2", "{}", "{}", "{}", "{}", "Disk 3", "Disk 4",
        "Dynamic volumes:", "{}", "{}", "{}", "{}",     "{}"};
    const std::vector<Row> ofMachine = Rows(100, byNumber);
    std::vector<std::string> shown = disks;
    auto next = ofMachine.begin();
    for (std::string& name : shown) {
      if (name == "{}")
        name = (next++)->Name;
    }
    EXPECT_EQ(CellsOfColumn(Halvcmd("list disks --output=raw " + options).Out, 0), shown)
        << options;

    const std::vector<Row> ofBackup = Rows(10000, byNumber);
    shown = disks;
    shown.erase(std::ranges::find(shown, "Dynamic volumes:"));
    shown.insert(shown.begin(), "type: disk");
    next = ofBackup.begin();
    for (std::string& name : shown) {
      if (name == "{}")
        name = (next++)->Name;
    }
    EXPECT_EQ(CellsOfColumn(Halvcmd("list content --output=raw " + Archive + options).Out, 0),
              shown)
        << options;

    ExpectEachNamesItsRow(ofMachine, machine, options);
    ExpectEachNamesItsRow({ofMachine.begin(), ofMachine.begin() + 3}, {zone[0]}, options);
    ExpectEachNamesItsRow({ofMachine.begin() + 3, ofMachine.begin() + 7}, {zone[1]}, options);
    ExpectEachNamesItsRow(ofBackup, backup, options);
    // Smart disk recovery takes the disk manager's patterns, and numbers pairs by their volumes'
    // numbers when it is given --oss_numbers, as a switch. The disk manager here reads no names of
    // the dynamic groups, and counts the places of disk 1 as its lists have them, which the client
    // refuses: the rows of disk 2 go through it.
    ExpectEachNamesItsRow({ofBackup.begin() + 3, ofBackup.begin() + 5}, {smartDisk},
                          byNumber ? "--oss_numbers" : "");
  }
}

// The issue of a disk manager that lists root before boot: `list disks` shows boot as 1-1 in
// either numbering, as its items lie, and no command acts on a view that lists them otherwise.
TEST_F(TypedBack, RefusesEveryCommandOnAViewThatListsRootBeforeBoot) {
  Disks.AlterViews([](View& view) {
    if (view.Target)
      ListRootBeforeBoot(*view.Target);
    if (view.Source)
      ListRootBeforeBoot(*view.Source);
  });
  const std::string backUp = "backup disk --loc=/vault --arc=new ";
  for (const std::string options : {"", " --oss_numbers=false"}) {
    const std::vector<std::string> shown =
        CellsOfColumn(Halvcmd("list disks --output=raw" + options).Out, 0);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector(shown.begin(), shown.begin() + 3),
              (std::vector<std::string>{"Disk 1", "1-1", "1-2"}));
    for (const std::string& line :
         {"recover disk " + Archive + "--volume=E --target_volume=1-1",
          "recover disk " + Archive + "--volume=1-1 --target_disk=2",
          "recover vm " + Archive + WebVm + "--volume=1-1 --target_disk=2",
          "mount " + Archive + "--volume=1-1 --mount_point=/mnt/x", backUp + "--volume=1-1",
          std::string("create hsz --disk=1 --hsz_size=55mb --volume=1-1")}) {
      EXPECT_THAT(Halvcmd(line + options),
                  FailedWith(0x952730,
                             "a basic group lists its spaces in the order of their "
                             "starts, so the volume 'vol-1-1' (space "))
          << line << options;
    }
  }
  EXPECT_THAT(Halvcmd("recover smart_disk " + Archive + "--volume=1-1 --target_disk=2"),
              FailedWith(0x952730, "in the order of their starts"));
  for (const auto& [view, context] : Service.GetCalls(DiskManager::Apply))
    EXPECT_FALSE(context.TargetSpaceId) << context.Code;
  EXPECT_THAT(Service.GetMessages(MountArchive), testing::IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), testing::IsEmpty());
  for (const auto& message : Work.GetMessages())
    EXPECT_FALSE(message.Argument && message.Argument->FindProperty("ProtectionPlanData"));
  EXPECT_THAT(Work.GetTasks(), testing::IsEmpty());
}

TEST_F(TypedBack, TheZoneTakesRoomFromTheVolumeOfTheNameShownAndGivesItBack) {
  // Disk 1 as above; disk 2 with E and F, free space, and the zone.
  Fake::DiskLayout zoned = WithBootAndRoot();
  zoned.AddDisk(2, 100 * MiB).Volume(VolumeE).Volume(VolumeF).Free(29 * MiB).Zone(20 * MiB);
  Disks.SetMachine(zoned);
  const auto applied = [this] { return Applied(); };
  const auto resized = [this](std::size_t since) { return Shrunk(since); };
  const std::vector<Command> zone = {
      {"resize hsz --hsz_size=55mb --volume={}", false, true, applied, resized},
      {"delete hsz --volume={}", false, true, applied, resized},
  };
  for (const bool byNumber : {true, false}) {
    const std::string options = byNumber ? "" : "--oss_numbers=false";
    const std::string e = byNumber ? "2-2" : "2-1";
    const std::string f = byNumber ? "2-1" : "2-2";
    EXPECT_EQ(CellsOfColumn(Halvcmd("list disks --output=raw " + options).Out, 0),
              (std::vector<std::string>{"Disk 1", "1-1", "1-2", "Unallocated-1-1", "Disk 2", e, f,
                                        "Unallocated-2-1", "2-3", "Unallocated-2-2"}))
        << options;
    ExpectEachNamesItsRow({{e, 106, u"vol-2-2"}, {f, 107, u"vol-2-1"}}, zone, options);
  }
}

}  // namespace
}  // namespace Testing
