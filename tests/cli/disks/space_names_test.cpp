// What `list disks` and `list content` show in their first column, given back to the disk
// commands, names that very row's disk or space: of the machine as a target, of the backup as a
// source, with the operating system's numbers and with places.

#include "interfaces/disk.h"
#include "interfaces/profile_vault.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/disks/slice_disks.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using Fake::MiB;

const std::string RecoverDisk =
    "recover disk --loc=/vault --arc=sys --password=arc-s3cret --backup=B1 ";

/// Basic disks 1, 3 and 2 (IDs 1, 2, 3) with free space before, between and after volumes whose
/// numbers are not their places, and two dynamic groups, so that free spaces lie between the
/// dynamic volumes. Groups and spaces are numbered from 101, as in a view of the machine.
Fake::DiskLayout Machine() {
  Fake::DiskLayout machine;
  machine
      .AddDisk(1, 100 * MiB)                                    // group 101
      .Volume({.Number = 2, .Letter = u"C", .Size = 30 * MiB})  // 102
      .Free(10 * MiB)                                           // 103
      .Volume({.Number = 1, .Size = 20 * MiB});                 // 104, then 105 free
  machine
      .AddDisk(3, 50 * MiB)                         // group 106
      .Free(5 * MiB)                                // 107
      .Volume({.Letter = u"E", .Size = 10 * MiB});  // 108, then 109 free
  machine.AddDisk(2, 100 * MiB);                    // group 110, 111 free
  machine
      .AddDynamicGroup({4, 5})  // group 112
      .Volume({.Number = 1, .Letter = u"F"},
              {{4, 10 * MiB}, {5, 10 * MiB}});  // 113, then 114 and 115 free
  machine
      .AddDynamicGroup({6})                                     // group 116
      .Volume({.Number = 2, .Letter = u"G"}, {{6, 20 * MiB}})   // 117
      .Volume({.Number = 3, .Letter = u"H"}, {{6, 10 * MiB}});  // 118, then 119 free
  return machine;
}

/// Disk 1 with volumes numbered 2 and 1, in that order, each of 4 MiB of data so that the least
/// free space of the machine holds it, and two dynamic groups, each a volume and free space. Its
/// groups and spaces are numbered from 10001.
Fake::DiskLayout Backup() {
  Fake::DiskLayout backup;
  backup
      .AddDisk(1, 100 * MiB)                                       // group 10001
      .Volume({.Number = 2, .Size = 20 * MiB, .Free = 16 * MiB})   // 10002
      .Volume({.Number = 1, .Size = 30 * MiB, .Free = 26 * MiB});  // 10003, then 10004 free
  backup
      .AddDynamicGroup({2, 3})                                 // group 10005
      .Volume({.Number = 1}, {{2, 10 * MiB}, {3, 10 * MiB}});  // 10006, then 10007 and 10008 free
  backup.AddDynamicGroup({4}).Volume({.Number = 2},
                                     {{4, 20 * MiB}});  // group 10009: 10010, 10011 free
  return backup;
}

constexpr std::uint32_t DiskArchive = 2;

/// A name that a listing shows, and the ID of what it names.
struct Named {
  std::string Name;
  std::uint32_t Id;
};

class SpaceNames : public CliTest {
protected:
  SpaceNames() {
    const auto sys = Archives.Add(u"/vault",
                                  {.ArchiveUri = u"arl:/machine/vault/sys",
                                   .Type = DiskArchive,
                                   .Settings = {.Name = u"sys"}},
                                  u"arc-s3cret");
    const auto backup = Archives.AddBackup(sys, u"B1", {.CreationTime = 1000});
    Fake::AddSliceDisks(Tree, backup, Backup().Build(10000));
    Disks.SetMachine(Machine());
    Disks.AddBackup(u"arl:/machine/vault/sys/B1", Backup(), u"arc-s3cret");
    Disks.ServeCopyDisk(Service);
    Service.Succeed(DiskManager::SetRestoreBackupOptions);
  }

  /// The first context that planned a volume into a space, since the call `since`.
  Context FirstPlanned(std::size_t since) {
    const auto applied = Service.GetCalls(DiskManager::Apply);
    for (std::size_t i = since; i < applied.size(); ++i) {
      if (std::get<1>(applied[i]).TargetSpaceId)
        return std::get<1>(applied[i]);
    }
    ADD_FAILURE() << "nothing was planned";
    return {};
  }

  /// Runs the command with each name, and expects it to plan into (or from) the space of its ID.
  void ExpectEachNamesItsSpace(const std::vector<Named>& rows, const std::string& command,
                               bool asTarget) {
    for (const auto& [name, id] : rows) {
      const std::size_t before = Service.GetCalls(DiskManager::Apply).size();
      std::string line = command;
      const auto run = Halvcmd(line.replace(line.find("{}"), 2, name));
      ASSERT_THAT(run, Succeeded()) << name;
      const Context planned = FirstPlanned(before);
      EXPECT_EQ(asTarget ? planned.TargetSpaceId : planned.SourceSpaceId, id) << name;
    }
  }

  /// The disk of the space into which the first change since the call `since` planned, as the
  /// view sent with it lays that space.
  std::optional<std::uint32_t> DiskPlannedInto(std::size_t since) {
    const auto applied = Service.GetCalls(DiskManager::Apply);
    for (std::size_t i = since; i < applied.size(); ++i) {
      const auto& [view, context] = applied[i];
      if (!context.TargetSpaceId)
        continue;
      for (const auto& group : view->Target->Groups) {
        for (const auto& space : group->Spaces) {
          if (space->ID == *context.TargetSpaceId && !space->SubDisks.empty())
            return space->SubDisks.front()->DiskID;
        }
      }
    }
    return std::nullopt;
  }

  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  Fake::DiskManager Disks{Service, Tree, Model};
};

TEST_F(SpaceNames, NameTheSpacesOfTheMachineAsTheCommandsTakeThem) {
  // The disk manager names the dynamic volumes Dyn1, Dyn2 and Dyn3 among their items, counting
  // them alone; the commands count places, free spaces too, and so do the names shown.
  const std::vector<Named> dynamic = {
      {"Dyn1", 113}, {"Unallocated-Dyn1", 114}, {"Unallocated-Dyn2", 115}, {"Dyn4", 117},
      {"Dyn5", 118}, {"Unallocated-Dyn3", 119}};
  const std::vector<Named> byNumber = {{"1-2", 102},
                                       {"Unallocated-1-1", 103},
                                       {"1-1", 104},
                                       {"Unallocated-1-2", 105},
                                       {"Unallocated-3-1", 107},
                                       {"3-1", 108},
                                       {"Unallocated-3-2", 109},
                                       {"Unallocated-2-1", 111}};
  const std::vector<Named> byPlace = {{"1-1", 102},
                                      {"Unallocated-1-1", 103},
                                      {"1-2", 104},
                                      {"Unallocated-1-2", 105},
                                      {"Unallocated-3-1", 107},
                                      {"3-1", 108},
                                      {"Unallocated-3-2", 109},
                                      {"Unallocated-2-1", 111}};
  const std::vector<std::string> disks = {
      "Disk 1", "{}", "{}",     "{}",     "{}",     "Disk 3",           "{}", "{}", "{}",
      "Disk 2", "{}", "Disk 4", "Disk 5", "Disk 6", "Dynamic volumes:", "{}", "{}", "{}",
      "{}",     "{}", "{}"};

  for (const auto& [options, basic] : {std::pair{std::string(), byNumber},
                                       std::pair{std::string("--oss_numbers=false "), byPlace}}) {
    std::vector<std::string> shown = disks;
    std::vector<Named> rows = basic;
    rows.insert(rows.end(), dynamic.begin(), dynamic.end());
    auto row = rows.begin();
    for (std::string& name : shown) {
      if (name == "{}")
        name = (row++)->Name;
    }
    EXPECT_EQ(CellsOfColumn(Halvcmd("list disks --output=raw " + options).Out, 0), shown)
        << options;

    ExpectEachNamesItsSpace(rows, RecoverDisk + options + "--volume=1-1 --target_volume={}", true);
  }
}

TEST_F(SpaceNames, NameEachDiskByTheNumberThatItsVolumesCarry) {
  // Disks 1, 3 and 2 (IDs 1, 2, 3), each with a volume and room for a zone, whose items are named
  // by the order in which the service lists them.
  Fake::DiskLayout machine;
  for (const std::uint32_t number : {1, 3, 2})
    machine.AddDisk(number, 200 * MiB).Volume({.Size = 20 * MiB});
  Disks.SetMachine(machine);
  // The zone's password is kept in the profile of the service's account.
  Service.Succeed(AccessManagement::ProfileVault::DeleteAccountsFromProfileBySpec);
  Service.Succeed(AccessManagement::ProfileVault::AddAccountToProfile);
  Tree.Rename({u"disk-3", "mms::disk::disk"}, u"Disk 2");
  Tree.Rename({u"disk-2", "mms::disk::disk"}, u"Disk 3");
  EXPECT_EQ(CellsOfColumn(Halvcmd("list disks --output=raw --full_volumes=true").Out, 0),
            (std::vector<std::string>{"Disk 1", "1-1", "Disk 3", "3-1", "Disk 2", "2-1"}));

  // Each disk's name, typed back, names the disk of the volumes listed under it (its ID).
  const std::pair<std::string, std::uint32_t> disks[] = {
      {"Disk 1", 1}, {"Disk 3", 2}, {"Disk 2", 3}, {"3", 2}};
  for (const std::string& command : {RecoverDisk + "--volume=1-1 '--target_disk={}'",
                                     std::string("create hsz '--disk={}' --hsz_size=50mb")}) {
    for (const auto& [name, id] : disks) {
      std::string line = command;
      line.replace(line.find("{}"), 2, name);
      const std::size_t before = Service.GetCalls(DiskManager::Apply).size();
      EXPECT_THAT(Halvcmd(line), Succeeded()) << line;
      EXPECT_EQ(DiskPlannedInto(before), id) << line;
    }
  }
}

TEST_F(SpaceNames, NameTheVolumesOfTheBackupAsTheCommandsTakeThem) {
  const std::vector<Named> dynamic = {{"Dyn1", 10006}, {"Dyn4", 10010}};
  const std::vector<std::string> after = {"Unallocated-1-1",  "Disk 2", "Disk 3",
                                          "Disk 4",           "Dyn1",   "Unallocated-Dyn1",
                                          "Unallocated-Dyn2", "Dyn4",   "Unallocated-Dyn3"};
  const std::string list =
      "list content --output=raw --loc=/vault --arc=sys --password=arc-s3cret ";

  for (const auto& [options, basic] :
       {std::pair{std::string(), std::vector<Named>{{"1-2", 10002}, {"1-1", 10003}}},
        std::pair{std::string("--oss_numbers=false "),
                  std::vector<Named>{{"1-1", 10002}, {"1-2", 10003}}}}) {
    std::vector<std::string> shown = {"type: disk", "Disk 1", basic[0].Name, basic[1].Name};
    shown.insert(shown.end(), after.begin(), after.end());
    EXPECT_EQ(CellsOfColumn(Halvcmd(list + options).Out, 0), shown) << options;

    std::vector<Named> rows = basic;
    rows.insert(rows.end(), dynamic.begin(), dynamic.end());
    ExpectEachNamesItsSpace(rows, RecoverDisk + options + "--volume={} --target_disk=2", false);
  }
}

}  // namespace
}  // namespace Testing
