// Creating, resizing and deleting the secure zone: what the disk manager is asked to plan, and the
// task that carries the plan out.

#include <csignal>

#include "base/common/number_text.h"
#include "domains/catalog/machine_items.h"
#include "firmware/boot_entries.h"
#include "interfaces/disk.h"
#include "interfaces/file.h"
#include "interfaces/location.h"
#include "interfaces/profile_vault.h"
#include "interfaces/task.h"
#include "remoting/script/request_script.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Testing {
namespace {

using namespace DiskManagement;
namespace ProfileVault = AccessManagement::ProfileVault;
using Fake::MiB;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr Common::Guid ProfileId = Common::MakeGuid("23002D64-E4A6-493D-AA18-BEC82B304E98");
constexpr std::string_view SilentKey = "{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}";
constexpr std::string_view RebootKey = "{94ECBE7E-EE59-41da-B23C-500E6E8830F7}";
constexpr std::string_view LaterKey = "{B0B03318-6B97-47DF-88E8-FA3041A7D05B}";

/// The names of the zone's calls, in the order in which they came.
std::vector<std::string> ListZoneCalls(Fake::FakeService& service) {
  const std::pair<std::string, const Binding::RequestDescriptor*> methods[] = {
      {"GetView", &DiskManager::GetView.Descriptor()},
      {"Apply", &DiskManager::Apply.Descriptor()},
      {"Delete", &DiskManager::Delete.Descriptor()},
      {"AddAccountToProfile", &ProfileVault::AddAccountToProfile.Descriptor()},
      {"DeleteAccountsFromProfileBySpec",
       &ProfileVault::DeleteAccountsFromProfileBySpec.Descriptor()},
      {"Deploy", &TaskManagement::TaskManager::Deploy.Descriptor()},
      {"RunNow", &TaskManagement::TaskManager::RunNow.Descriptor()}};
  std::vector<std::string> names;
  for (const Ipc::CallMessage& call : service.GetMessages()) {
    for (const auto& [name, method] : methods) {
      if (call.ComponentId == method->ComponentId && call.MethodId == method->MethodId)
        names.push_back(name);
    }
  }
  return names;
}

/// The properties of the Perform call inside the task, by name.
std::map<std::string, std::u16string> GetSettings(const TaskManagement::Task& task) {
  std::map<std::string, std::u16string> settings;
  for (const auto& [name, value] :
       dynamic_cast<const Binding::RequestScript&>(*task.Script).GetCall().Properties)
    settings.emplace(name, value);
  return settings;
}

/// The view that the task's script carries out.
std::shared_ptr<View> GetPlannedView(const TaskManagement::Task& task) {
  return std::get<0>(Fake::Decode(DiskManager::Perform, task.Script.get()));
}

/// The sizes of the volumes of the disk's group in a view, in their order on the disk.
std::vector<std::uint64_t> ListVolumeSizes(const View& view, std::size_t group) {
  std::vector<std::uint64_t> sizes;
  for (const auto& space : view.Target->Groups.at(group)->Spaces) {
    if (space->SpaceVolume)
      sizes.push_back(space->Size);
  }
  return sizes;
}

/// Puts before the disks in the item tree another of the number, with one volume.
void AddTwinDiskItem(Fake::ItemTree& tree, std::uint64_t number) {
  const auto twin = tree.Add(
      GctCatalogItemProvider::LocalDisksKey(), {u"twin-disk", GctCatalogItemProvider::DiskItemType},
      u"Disk " + Common::ToDecimalText(number), Por::Composite{{"DiskNumber", number}});
  tree.Add(twin, {u"twin-volume", GctCatalogItemProvider::VolumeItemType}, u"NTFS (T:)");
}

class Zone : public CliTest {
protected:
  Zone() {
    Service.Succeed(ProfileVault::AddAccountToProfile);
    Service.Succeed(ProfileVault::DeleteAccountsFromProfileBySpec);
  }

  void SetMachine(const Fake::DiskLayout& layout) { Disks.SetMachine(layout); }

  Fake::ItemTree Tree{Model};
  Fake::DiskManager Disks{Service, Tree, Model};
};

/// Disk 1 is GPT, with C and D and 100 MiB of free space at its end.
class CreateZone : public Zone {
protected:
  CreateZone() {
    Machine.AddDisk(1, 200 * MiB, {.Scheme = u"PS_GPT"})
        .Volume({.Letter = u"C", .Size = 60 * MiB, .Free = 30 * MiB})
        .Volume({.Letter = u"D", .Size = 39 * MiB, .Free = 20 * MiB});
    SetMachine(Machine);
  }

  Fake::DiskLayout Machine;
};

TEST_F(CreateZone, PlansTheZoneAtTheEndOfTheDiskKeepsItsPasswordAndRunsTheTask) {
  const auto run = Halvcmd("create hsz --disk=1 --hsz_size=60mb --password=Zone-pw1 --later");
  ASSERT_THAT(run, Succeeded());

  EXPECT_THAT(ListZoneCalls(Service),
              ElementsAre("GetView", "Apply", "AddAccountToProfile", "Deploy", "RunNow"));
  const auto [view, zone] = Service.GetCalls(DiskManager::Apply).at(0);
  EXPECT_EQ(zone.Code, 1u);
  EXPECT_EQ(zone.FileSystemType, u"FS_FAT32");
  EXPECT_EQ(zone.Label, u"HALVANE SZ");
  // The free space at the end holds 100 MiB, of which the zone takes the last 60.
  EXPECT_EQ(zone.Offset, 40 * MiB);
  EXPECT_EQ(zone.Size, 60 * MiB);
  EXPECT_EQ(zone.Primary, true);
  EXPECT_EQ(zone.Password, u"Zone-pw1");

  const auto [origin, spec, account, registration] =
      Service.GetCalls(ProfileVault::AddAccountToProfile).at(0);
  EXPECT_EQ(origin.ExecutableName, u"halvcmd");
  EXPECT_EQ(origin.ModuleName, u"libklt5cli.so");
  EXPECT_EQ(spec.ProfileID, ProfileId);
  EXPECT_EQ(spec.TargetMachineID, Common::Guid{});
  EXPECT_EQ(account.Address, u"velt:/hsz");
  EXPECT_EQ(account.ResourceType, 5u);
  EXPECT_EQ(account.Credentials, (Common::Credentials{.UserName = {}, .Password = u"Zone-pw1"}));

  const auto tasks = Work.GetTasks();
  ASSERT_THAT(tasks, SizeIs(1));
  EXPECT_EQ(tasks[0].Name, u"Create Halvane Secure Zone task (halvcmd)");
  EXPECT_EQ(tasks[0].Category, "Halvcmd hsz task");
  EXPECT_EQ(tasks[0].Description, u"Task for Halvane Secure Zone creation command.");
  EXPECT_EQ(tasks[0].Attributes,
            (std::map<std::u16string, std::u16string>{{u"Autodeletion", u""}}));
  EXPECT_TRUE(tasks[0].Options.SuppressReboot);
  EXPECT_EQ(GetSettings(tasks[0]),
            (std::map<std::string, std::u16string>{{std::string(LaterKey), u"1"}}));
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(tasks[0]), 0),
              ElementsAre(60 * MiB, 39 * MiB, 60 * MiB));
  EXPECT_EQ(Service.GetCalls(TaskManagement::TaskManager::RunNow),
            (std::vector{std::tuple(tasks[0].ID, false)}));

  EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("Zone-pw1")));
}

// With --async the id of the task's run is all that the command tells: the run is the one that
// is new among the task's runs, whenever the service dates it. Another run of the task, begun by
// somebody else at the same moment, leaves two new, and no id of either is printed.
TEST_F(CreateZone, TellsTheOneNewRunOfItsTaskAndNoneOfTwo) {
  Work.OnEach([](Fake::Activity& run) {
    // 14.11.2023 22:13:20 in UTC, by a clock far behind ours.
    run.Change([](Por::Unit& row) { row.Set("Period.StartTime", std::int64_t{1'700'000'000}); });
  });
  auto run = Halvcmd("create hsz --disk=1 --hsz_size=60mb --async");
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "AC000000-0000-0000-0000-000000000001\n");

  // Through the fixture, not a copy of its handle, which the activities would then hold of
  // themselves and never let go.
  Work.OnEach([this](Fake::Activity&) { Work.Add(Work.GetTasks().back().ID); });
  run = Halvcmd("create hsz --disk=1 --hsz_size=60mb --async");
  EXPECT_THAT(run,
              FailedWith(0x1520022, "has been started, but its activity cannot be identified"));
  EXPECT_EQ(run.Out, "");
}

TEST_F(CreateZone, NeitherShowsNorTracesNorLogsThePassword) {
  const Launch traced{.Environment = {{"HALVANE_TRACE", "debug"}}};
  const auto run = Halvcmd("create hsz --disk=1 --password=hunter2 --log=log", traced);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(std::get<1>(Service.GetCalls(DiskManager::Apply).at(0)).Password, u"hunter2");
  const std::string told = run.Out + run.Err + Folder.Read("log");
  // The trace was there to be searched.
  EXPECT_THAT(told, HasSubstr("--password=*"));
  EXPECT_THAT(told, Not(HasSubstr("hunter")));
}

TEST_F(CreateZone, ForgetsThePasswordWithoutOneAndSendsExactlyTheSettingsThatAreOn) {
  using Settings = std::map<std::string, std::u16string>;
  const struct {
    const char* Options;
    Settings Expected;
    bool SuppressReboot;
  } cases[] = {
      {"", {}, false},
      {"--silent_mode=off --later=off", {}, false},
      {"--silent_mode --reboot",
       {{std::string(SilentKey), u"1"}, {std::string(RebootKey), u"1"}},
       false},
      {"--reboot --later", {{std::string(RebootKey), u"1"}, {std::string(LaterKey), u"1"}}, true},
  };
  for (const auto& [options, expected, suppress] : cases) {
    const std::size_t before = Work.GetTasks().size();
    ASSERT_THAT(Halvcmd(std::string("create hsz --disk=1 ") + options), Succeeded()) << options;
    const auto task = Work.GetTasks().at(before);
    EXPECT_EQ(GetSettings(task), expected) << options;
    EXPECT_EQ(task.Options.SuppressReboot, suppress) << options;
  }
  EXPECT_THAT(Service.GetCalls(ProfileVault::AddAccountToProfile), IsEmpty());
  const auto forgotten = Service.GetCalls(ProfileVault::DeleteAccountsFromProfileBySpec);
  ASSERT_THAT(forgotten, SizeIs(std::size(cases)));
  const auto [origin, spec, type, address] = forgotten[0];
  EXPECT_EQ(spec.ProfileID, ProfileId);
  EXPECT_EQ(type, 5u);
  EXPECT_EQ(address, u"velt:/hsz");
  // Without a size the zone takes all the free space at the end.
  EXPECT_EQ(std::get<1>(Service.GetCalls(DiskManager::Apply).at(0)).Size, 100 * MiB);
}

TEST_F(CreateZone, ShrinksTheNamedVolumesWhereTheFreeSpaceFallsShort) {
  ASSERT_THAT(Halvcmd("create hsz --disk=1 --volume=1 --hsz_size=120mb"), Succeeded());
  // The 100 MiB at the end lack 20, which C gives of its 30 free: it keeps its start and shrinks
  // to 40 MiB. D, with its size, follows it, so that the 120 MiB are one space at the end.
  using Applied =
      std::tuple<std::uint32_t, std::optional<std::uint64_t>, std::optional<std::uint64_t>>;
  std::vector<Applied> applied;
  for (const auto& [view, context] : Service.GetCalls(DiskManager::Apply))
    applied.emplace_back(context.Code, context.Offset, context.Size);
  EXPECT_THAT(applied, ElementsAre(Applied(2u, 0, 40 * MiB), Applied(2u, 0, std::nullopt),
                                   Applied(1u, 0, 120 * MiB)));
}

TEST_F(CreateZone, TakesRoomFromAllTheVolumesOfTheDiskThatItPlansOn) {
  // The tree shows another disk 1, with one volume, before the real one.
  AddTwinDiskItem(Tree, 1);
  SetMachine(Machine);
  // The 100 MiB at the end and what C and D have free make 150: C gives all its 30 MiB free,
  // and D, after it, the 10 that are still lacking.
  ASSERT_THAT(Halvcmd("create hsz --disk=1 --volume=all --hsz_size=140mb"), Succeeded());
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(Work.GetTasks().at(0)), 0),
              ElementsAre(30 * MiB, 29 * MiB, 140 * MiB));
}

TEST_F(CreateZone, LaysAZoneOfSectorsThatAreNoWholeNumberOfItsBlocks) {
  // 102401 sectors of 512 bytes: its last 512 bytes fill no block of 4 KiB, which a disk counts
  // as no free bytes.
  ASSERT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=102401s --later"), Succeeded());
  const auto view = GetPlannedView(Work.GetTasks().at(0));
  EXPECT_THAT(ListVolumeSizes(*view, 0), ElementsAre(60 * MiB, 39 * MiB, 52429312));
  const Space& zone = *view->Target->Groups.at(0)->Spaces.at(3);
  EXPECT_EQ(zone.SubDisks.at(0)->Start, 200 * MiB - 52429312);
  EXPECT_EQ(zone.FreeSpace, 52428800u);
  EXPECT_EQ(zone.SpaceVolume->VolumeFileSystem->FreeBlockCount, 12800u);
}

// A disk manager that lists a second disk under disk 1's ID, of no pieces and in no group,
// describes no machine: the view is refused naming both disks, and nothing is planned on either.
TEST_F(CreateZone, RefusesAViewOfTwoDisksOfOneIdAndPlansNothing) {
  Disks.AlterViews([](View& view) { Fake::AddTwinDisk(*view.Target, 9, 1, MiB); });
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=50mb"),
              FailedWith(0x952730,
                         "Asked to describe the disks of the machine, the disk manager "
                         "answered with a view that holds disk 1 (ID 1, "));
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=50mb"),
              FailedWith(0x952730,
                         " and disk 9 (ID 1, 'twin-1', 1048576 bytes) with one ID, 1, "
                         "where a disk's ID names one disk"));
  EXPECT_THAT(ListZoneCalls(Service), ElementsAre("GetView", "GetView"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CreateZone, RefusesASizeThatTheDiskCannotGiveAndChangesNothing) {
  // The 100 MiB at the end and the 30 that C has free make 130.
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --volume=1 --hsz_size=180mb --password=pw"),
              FailedWith(0x95271C,
                         "The requested size of Secure Zone, 180mb (188743680 bytes), is larger "
                         "than the 130mb (136314880 bytes) that its disk can give it."));
  // Without a volume to give room, the 100 MiB at the end are all there is.
  EXPECT_THAT(
      Halvcmd("create hsz --disk=1 --hsz_size=101mb"),
      FailedWith(0x95271B,
                 "The requested size of Secure Zone, 101mb (105906176 bytes), is larger "
                 "than the 100mb (104857600 bytes) of unallocated space on the specified disk."));
  EXPECT_THAT(ListZoneCalls(Service), ElementsAre("GetView", "GetView"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  ASSERT_THAT(Halvcmd("create hsz --disk=1 --volume=1 --hsz_size=130mb"), Succeeded());
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(Work.GetTasks().at(0)), 0),
              ElementsAre(30 * MiB, 39 * MiB, 130 * MiB));
}

TEST_F(Zone, GivesABlankDiskTheStyleOfThisMachinesFirmware) {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  machine.AddDisk(2, 300 * MiB, {.Scheme = u"PS_NONE"});
  SetMachine(machine);
  ASSERT_THAT(Halvcmd("create hsz --disk=2 --hsz_size=100mb --host=localhost"), Succeeded());
  const auto converted = Service.GetCalls(DiskManager::ConvertDisk);
  ASSERT_THAT(converted, SizeIs(1));
  EXPECT_EQ(std::get<2>(converted[0]).PsType, Uefi::IsUefiBootAvailable() ? u"PS_GPT" : u"PS_MBR");
}

TEST_F(Zone, CreateTellsThatTheZoneExistsBeforeAnythingElse) {
  // Disk 1 has no unallocated space, so no volume is selected without --volume; disk 3 is blank.
  Fake::DiskLayout full;
  full.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 99 * MiB});
  Fake::DiskLayout machine = full;
  machine.AddDisk(2, 100 * MiB)
      .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
      .Volume({.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 30 * MiB});
  machine.AddDisk(3, 100 * MiB, {.Scheme = u"PS_NONE"});
  SetMachine(machine);
  for (const char* command :
       {"create hsz --disk=1 --hsz_size=60mb", "create hsz --disk=2 --hsz_size=10mb",
        "create hsz --disk=3 --hsz_size=60mb"}) {
    SCOPED_TRACE(command);
    EXPECT_THAT(Halvcmd(command), FailedWith(0x952713, "Secure Zone already exists."));
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::ConvertDisk), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  // Without a zone, the disk without unallocated space selects nothing.
  SetMachine(full);
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=60mb"),
              FailedWith(0x952715, "No volumes were selected. The operation is aborted."));
}

TEST_F(CreateZone, StopsAtAPlanningErrorBeforeThePasswordIsTouched) {
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=10mb --password=pw"),
              FailedWith(0x95271A,
                         "The requested size of Secure Zone, 10mb (10485760 bytes), is "
                         "too small: the least is 50mb (52428800 bytes)."));
  EXPECT_THAT(ListZoneCalls(Service), ElementsAre("GetView"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CreateZone, KeepsThePasswordWhenTheTaskFails) {
  Work.FailEach(Common::Error(0x40004, u"The disk is busy."));
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --password=pw"),
              FailedWith(0x40004, "The disk is busy."));
  EXPECT_THAT(ListZoneCalls(Service),
              ElementsAre("GetView", "Apply", "AddAccountToProfile", "Deploy", "RunNow"));
}

/// Disk 1 holds C, full, of 50 MiB; disk 2 E, F and G, each with 10 of its 20 MiB free, 50 MiB of
/// free space, and a zone of these sizes in MiB.
Fake::DiskLayout MakeZoneMachine(std::uint64_t zone, std::uint64_t zoneFree) {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  machine.AddDisk(2, 200 * MiB)
      .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
      .Volume({.Letter = u"F", .Size = 20 * MiB, .Free = 10 * MiB})
      .Volume({.Letter = u"G", .Size = 20 * MiB, .Free = 10 * MiB})
      .Free(50 * MiB)
      .Volume({.FileSystem = u"FS_FAT32",
               .Label = u"HALVANE SZ",
               .Size = zone * MiB,
               .Free = zoneFree * MiB});
  return machine;
}

/// The zone is of 30 MiB, of which 10 are free.
class ExistingZone : public Zone {
protected:
  ExistingZone() { SetMachine(Machine); }

  Fake::DiskLayout Machine = MakeZoneMachine(30, 10);
};

TEST_F(ExistingZone, ResizeAloneShowsTheZoneInTheUnitAsked) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Halvane Secure Zone size: 30 MB\nHalvane Secure Zone free space: 10 MB\n"},
      {"--size_measure=kb",
       "Halvane Secure Zone size: 30,720 KB\nHalvane Secure Zone free space: 10,240 KB\n"},
      {"--size_measure=s",
       "Halvane Secure Zone size: 61,440 sectors\nHalvane Secure Zone free space: 20,480 "
       "sectors\n"},
      {"--volume=1", "Halvane Secure Zone size: 30 MB\nHalvane Secure Zone free space: 10 MB\n"},
  };
  for (const auto& [options, expected] : cases) {
    const auto run = Halvcmd(std::string("resize hsz ") + options);
    EXPECT_THAT(run, Succeeded()) << options;
    EXPECT_EQ(run.Out, expected) << options;
  }
  for (const std::string& call : ListZoneCalls(Service))
    EXPECT_EQ(call, "GetView");
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(Zone, ShowsTheZoneInTheSectorsOfItsDiskWhateverItsVolumeTells) {
  // A zone of 30 MiB, 10 of them free, on a disk of 512-byte sectors whose volume tells no sector
  // size, and on one of 4096-byte sectors: each counts in its disk's sectors.
  struct Case {
    std::uint32_t DiskSector;
    std::optional<std::uint32_t> VolumeSector;
    const char* Expected;
  };
  const Case cases[] = {
      {512, 0u,
       "Halvane Secure Zone size: 61,440 sectors\nHalvane Secure Zone free space: 20,480 "
       "sectors\n"},
      {4096, std::nullopt,
       "Halvane Secure Zone size: 7,680 sectors\nHalvane Secure Zone free space: 2,560 "
       "sectors\n"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.DiskSector);
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
    machine.AddDisk(2, 200 * MiB, {.SectorSize = each.DiskSector})
        .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
        .Volume({.FileSystem = u"FS_FAT32",
                 .Label = u"HALVANE SZ",
                 .Size = 30 * MiB,
                 .Free = 10 * MiB,
                 .SectorSize = each.VolumeSector});
    SetMachine(machine);
    const auto run = Halvcmd("resize hsz --size_measure=s");
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out, each.Expected);
  }
}

TEST_F(ExistingZone, ResizesByTaskThenShowsTheFreshLayout) {
  const auto run = Halvcmd("resize hsz --hsz_size=50mb --later");
  ASSERT_THAT(run, Succeeded());
  EXPECT_THAT(ListZoneCalls(Service),
              ElementsAre("GetView", "GetView", "Apply", "Deploy", "RunNow", "GetView", "GetView"));
  const auto tasks = Work.GetTasks();
  ASSERT_THAT(tasks, SizeIs(1));
  EXPECT_EQ(tasks[0].Name, u"Resize Halvane Secure Zone task (halvcmd)");
  EXPECT_TRUE(tasks[0].Options.SuppressReboot);
  EXPECT_EQ(GetSettings(tasks[0]),
            (std::map<std::string, std::u16string>{{std::string(LaterKey), u"1"}}));
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(tasks[0]), 1),
              ElementsAre(20 * MiB, 20 * MiB, 20 * MiB, 50 * MiB));
  EXPECT_THAT(run.Out, HasSubstr("Halvane Secure Zone size: 30 MB\n"));
}

// Ctrl-C while a zone's command reads the disks or plans on them, which the service never
// answers: nothing of the change has been sent, and the command says so rather than that its work
// may still be running.
TEST_F(ExistingZone, SaysThatTheZoneIsAsItWasWhenInterruptedWhileItReadsOrPlans) {
  using DiskManagement::DiskManager::Apply;
  using DiskManagement::DiskManager::GetView;
  const struct {
    std::string Line;
    Fake::MethodKey Read;
    /// How many calls of it pass before the one held.
    std::size_t Passing;
  } reads[] = {
      {"resize hsz --hsz_size=50mb", GetView, 0},
      {"resize hsz --hsz_size=50mb", GetView, 1},
      {"resize hsz --hsz_size=50mb", Apply, 0},
      {"resize hsz --disk=2", GetView, 1},
      {"delete hsz", GetView, 0},
      {"delete hsz", DiskManagement::DiskManager::Delete, 0},
      {"create hsz --disk=1 --hsz_size=60mb --password=pw", GetView, 0},
  };
  for (const auto& [line, read, passing] : reads) {
    SCOPED_TRACE(line + " at " + std::to_string(passing));
    const auto run = InterruptAt(read, passing, line);
    EXPECT_EQ(run.Status, -SIGINT);
    EXPECT_THAT(run.Err, HasSubstr("error 0x15120a0: Interrupted while the service was asked what "
                                   "the change of Halvane Secure Zone needs, before its task was "
                                   "sent: the zone is as it was."));
    EXPECT_THAT(run.Err, Not(HasSubstr("may still be running")));
  }
  EXPECT_EQ(Service.CountCalls(TaskManagement::TaskManager::Deploy), 0u);
  EXPECT_EQ(Service.CountCalls(ProfileVault::AddAccountToProfile), 0u);
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(ExistingZone, ShowsNothingWhenTheResizeFails) {
  Work.FailEach(Common::Error(0x40004, u"The disk is busy."));
  const auto run = Halvcmd("resize hsz --hsz_size=60mb --volume=3");
  EXPECT_THAT(run, FailedWith(0x40004, "The disk is busy."));
  EXPECT_THAT(run.Out, Not(HasSubstr("Halvane Secure Zone")));
}

TEST_F(ExistingZone, ResizeToTheSameSizeStillRunsItsTask) {
  ASSERT_THAT(Halvcmd("resize hsz --hsz_size=30mb"), Succeeded());
  EXPECT_THAT(ListZoneCalls(Service),
              ElementsAre("GetView", "GetView", "Deploy", "RunNow", "GetView", "GetView"));
}

TEST_F(ExistingZone, RefusesToGrowTheZoneBeyondWhatItsDiskCanGive) {
  // The zone's 30 MiB, the 50 unallocated in front of it and the 10 that E has free make 90.
  EXPECT_THAT(Halvcmd("resize hsz --hsz_size=300mb --volume=1"),
              FailedWith(0x95271C,
                         "The requested size of Secure Zone, 300mb (314572800 bytes), is larger "
                         "than the 90mb (94371840 bytes) that its disk can give it."));
  EXPECT_THAT(Halvcmd("resize hsz --hsz_size=81mb"), FailedWith(0x95271C, "81mb (84934656 bytes)"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  ASSERT_THAT(Halvcmd("resize hsz --hsz_size=90mb --volume=1"), Succeeded());
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(Work.GetTasks().at(0)), 1),
              ElementsAre(10 * MiB, 20 * MiB, 20 * MiB, 90 * MiB));
}

// A zone with no room in front of it, and free room behind it or none at all, has its own bytes
// to grow over: the refusal names them and the size asked, never a selection that the user did
// not make, nor a disk without free space.
TEST_F(Zone, RefusesToGrowAZoneWithNoRoomInFrontOfItNamingBothSizes) {
  for (const std::uint64_t behind : {0u, 40u}) {
    SCOPED_TRACE(behind);
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
    machine.AddDisk(2, (31 + behind) * MiB).Zone(30 * MiB);
    SetMachine(machine);
    for (const char* command :
         {"resize hsz --hsz_size=50mb", "resize hsz --hsz_size=60mb --volume=1"})
      EXPECT_THAT(Halvcmd(command),
                  FailedWith(0x95271C,
                             "is larger than the 30mb (31457280 bytes) that its disk "
                             "can give it."))
          << command;
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(ExistingZone, RefusesASizeBelowTheMinimumBeforePlanningIt) {
  const std::pair<const char*, const char*> sizes[] = {
      {"49mb", "49mb (51380224 bytes)"}, {"51199kb", "51199kb (52427776 bytes)"}, {"5mb", "5mb"}};
  for (const auto& [size, told] : sizes) {
    EXPECT_THAT(Halvcmd(std::string("resize hsz --volume=1 --hsz_size=") + size),
                FailedWith(0x95271A, std::string("The requested size of Secure Zone, ") + told))
        << size;
    EXPECT_THAT(Halvcmd(std::string("resize hsz --volume=1 --hsz_size=") + size),
                FailedWith(0x95271A, "is too small: the least is 50mb (52428800 bytes)."));
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(ExistingZone, RefusesVolumesAndDisksThatNameNothingBeforePlanning) {
  const std::pair<const char*, const char*> cases[] = {
      {"create hsz --disk=1 --volume=1,7 --hsz_size=40mb", "Invalid volume number: 7."},
      {"create hsz --disk=1 --volume=C --hsz_size=40mb",
       "Value 'C' is invalid for parameter 'volume'."},
      {"resize hsz --hsz_size=40mb --volume=2-7", "Invalid volume number: 2-7."},
      {"delete hsz --volume=9", "Invalid volume number: 9."},
      // C is there, on another disk than the zone's.
      {"delete hsz --volume=1-1",
       "Volume 1-1 names a volume of disk 1: Halvane Secure Zone takes room from, and gives it "
       "to, the volumes of disk 2 alone."},
      {"delete hsz --volume=1,{0D2A5F6E-1111-2222-3333-444455556666}",
       "is invalid for parameter 'volume'."},
      // "all" is every volume of the disk: nothing more can be named beside it.
      {"delete hsz --volume=all,9", "Value 'all' of parameter 'volume' takes no other value."},
      {"resize hsz --hsz_size=40mb --volume=1,all",
       "Value 'all' of parameter 'volume' takes no other value."},
      {"create hsz --disk=1 --volume=all,ALL --hsz_size=40mb",
       "Value 'all' of parameter 'volume' takes no other value."},
      {"create hsz --disk=1 --volume=all,all --hsz_size=40mb",
       "Parameter 'volume' names 'all' more than once."},
      // The zone is on disk 2.
      {"delete hsz --disk=1", "Halvane Secure Zone is not on disk 1."},
      {"resize hsz --disk=1 --volume=1 --hsz_size=40mb", "Halvane Secure Zone is not on disk 1."},
      {"resize hsz --disk=1", "Halvane Secure Zone is not on disk 1."},
  };
  for (const auto& [command, text] : cases) {
    const auto run = Halvcmd(command);
    EXPECT_EQ(run.Status, 1) << command;
    EXPECT_THAT(run.Err, HasSubstr(text)) << command;
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), IsEmpty());
  EXPECT_THAT(Service.GetCalls(DiskManager::Delete), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

/// Disk 2 holds E, with 10 of its 20 MiB free, 20 MiB of free space, and a zone of 100 MiB that
/// holds 70.
class FullZone : public Zone {
protected:
  FullZone() {
    Machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
    Machine.AddDisk(2, 300 * MiB)
        .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
        .Free(20 * MiB)
        .Volume({.FileSystem = u"FS_FAT32",
                 .Label = u"HALVANE SZ",
                 .Size = 100 * MiB,
                 .Free = 30 * MiB});
    SetMachine(Machine);
  }

  Fake::DiskLayout Machine;
};

TEST_F(FullZone, RefusesToShrinkTheZoneBelowWhatItHolds) {
  EXPECT_THAT(Halvcmd("resize hsz --hsz_size=60mb --volume=1"),
              FailedWith(0x95271D,
                         "The requested size of Secure Zone, 60mb (62914560 bytes), is smaller "
                         "than the 70mb (73400320 bytes) that it holds."));
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  ASSERT_THAT(Halvcmd("resize hsz --hsz_size=70mb --volume=1"), Succeeded());
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(Work.GetTasks().at(0)), 1),
              ElementsAre(50 * MiB, 70 * MiB));
}

TEST_F(ExistingZone, DeleteSharesTheZoneAmongTheNamedVolumes) {
  ASSERT_THAT(Halvcmd("delete hsz --volume=1,2,3 --later"), Succeeded());
  const auto tasks = Work.GetTasks();
  ASSERT_THAT(tasks, SizeIs(1));
  EXPECT_EQ(tasks[0].Name, u"Delete Halvane Secure Zone task (halvcmd)");
  EXPECT_EQ(tasks[0].Description, u"Task for Halvane Secure Zone deletion command.");
  EXPECT_TRUE(tasks[0].Options.SuppressReboot);
  EXPECT_EQ(tasks[0].Attributes,
            (std::map<std::u16string, std::u16string>{{u"Autodeletion", u""}}));
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(tasks[0]), 1),
              ElementsAre(30 * MiB, 30 * MiB, 30 * MiB));
  EXPECT_EQ(std::get<0>(Service.GetCalls(TaskManagement::TaskManager::RunNow).at(0)), tasks[0].ID);
}

TEST_F(ExistingZone, DeleteGivesTheZoneToAllTheOtherVolumesOfItsDisk) {
  // "all" is counted in the layout that is planned, not in a tree that shows another disk 2.
  AddTwinDiskItem(Tree, 2);
  SetMachine(Machine);
  ASSERT_THAT(Halvcmd("delete hsz --volume=all"), Succeeded());
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(Work.GetTasks().at(0)), 1),
              ElementsAre(30 * MiB, 30 * MiB, 30 * MiB));
}

TEST_F(ExistingZone, RefusesAChangeAnsweredWithAnotherBesideIt) {
  // Each step answered as asked, and beside it C, of disk 1, deleted or halved in turn.
  Service.Contradict(Fake::Contradiction::PlusOne);
  for (const char* command :
       {"resize hsz --hsz_size=50mb", "resize hsz --hsz_size=85mb --volume=2-1", "delete hsz",
        "delete hsz --volume=2-1"}) {
    const auto run = Halvcmd(command);
    EXPECT_THAT(run, FailedWith(0x952730, "the disk manager answered with a view that "))
        << command;
    EXPECT_THAT(run.Err, HasSubstr("the volume 'vol-1-1' (space 102)")) << command;
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

/// The zone's space in the view.
Space& ZoneOf(View& view) {
  for (const auto& group : view.Target->Groups) {
    for (const auto& space : group->Spaces) {
      const auto& volume = space->SpaceVolume;
      if (volume && volume->VolumeFileSystem && volume->VolumeFileSystem->Label == u"HALVANE SZ")
        return *space;
    }
  }
  throw std::logic_error("no zone");
}

// An answer that gives another volume the zone's label changes a field that no change of the zone
// touches: it is refused as every such answer is, naming the field, before the zone is read again.
TEST_F(ExistingZone, RefusesAnAnswerThatGivesAnotherVolumeTheZonesLabel) {
  Disks.AlterViews([](View& view) {
    if (ZoneOf(view).Size != 50 * MiB)
      return;
    for (const auto& space : view.Target->Groups.at(1)->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == u"vol-2-1")
        space->SpaceVolume->VolumeFileSystem->Label = u"HALVANE SZ";
    }
  });
  const auto run = Halvcmd("resize hsz --hsz_size=50mb");
  EXPECT_THAT(run, FailedWith(0x952730,
                              "the disk manager answered with a view that holds the "
                              "volume 'vol-2-1' (space 105) with "
                              "SpaceVolume.VolumeFileSystem.Label 'HALVANE SZ', where "
                              "the view sent held ''."));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(ExistingZone, RefusesAChangeReportedThatTheViewDoesNotShow) {
  // The plan grows as though the zone were resized or deleted, and the zone stays as it was: the
  // size that the command would print, and the task it would deploy, are the request's alone.
  Service.Handle(DiskManager::Apply, [](std::shared_ptr<View>& view, Context& context) {
    view->Script +=
        "Apply code=2 target=" + std::to_string(context.TargetSpaceId.value_or(0)) + "\n";
  });
  EXPECT_THAT(Halvcmd("resize hsz --hsz_size=50mb"),
              FailedWith(0x952730,
                         "answered with a view that holds the volume 'vol-2-4' of "
                         "31457280 bytes where 52428800 bytes were asked"));
  // The zone under another strid is no zone deleted.
  Service.Handle(DiskManager::Delete, [](std::shared_ptr<View>& view, std::uint32_t id) {
    view->Script += "Delete " + std::to_string(id) + "\n";
    ZoneOf(*view).SpaceVolume->Strid = u"vol-2-9";
  });
  EXPECT_THAT(Halvcmd("delete hsz"),
              FailedWith(0x952730,
                         "answered with a view that holds the volume 'vol-2-9' (space "
                         "109), which the view sent did not"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(Zone, TakesTheFreeSpaceBeforeAVolumeOnlyWhereItLiesBeforeIt) {
  // E lies right before the zone. Shrunk, the zone leaves free space between them, which the
  // answer lists before E: the room that E is to grow into, taken by its place in the list, would
  // have E moved by its size.
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  machine.AddDisk(2, 200 * MiB)
      .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
      .Zone(80 * MiB);
  SetMachine(machine);
  Disks.AlterViews([](View& view) {
    auto& spaces = view.Target->Groups.at(1)->Spaces;
    if (view.Script.find("Apply") != std::string::npos && spaces.size() > 2 &&
        !spaces[1]->SpaceVolume)
      std::swap(spaces[0], spaces[1]);
  });
  EXPECT_THAT(Halvcmd("resize hsz --hsz_size=60mb --volume=2-1"),
              FailedWith(0x952730, "holds the volume 'vol-2-1' (space 105) with PlaceInGroup 1"));
  // The zone's own step alone was asked, and nothing moved E.
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), SizeIs(1));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

/// The disk's own pieces, and its group's copy of it, as the spaces of the view lay them.
void ListPieces(View& view) {
  for (const auto& disk : view.Target->Disks) {
    disk->SubDisks.clear();
    for (const auto& group : view.Target->Groups) {
      for (const auto& space : group->Spaces) {
        for (const auto& piece : space->SubDisks) {
          if (piece->DiskID == disk->ID)
            disk->SubDisks.push_back(std::make_shared<SubDisk>(*piece));
        }
      }
    }
  }
  for (const auto& group : view.Target->Groups) {
    for (auto& member : group->Disks) {
      for (const auto& disk : view.Target->Disks) {
        if (disk->ID == member->ID)
          member->SubDisks = disk->SubDisks;
      }
    }
  }
}

TEST_F(ExistingZone, TakesFreeSpacesAndCopiesOfDisksAsADiskListsThem) {
  // Every byte of a free space is free, and a group lists each disk with the pieces that the
  // machine's list gives it: in every view, before a change and after it.
  Disks.AlterViews([](View& view) {
    for (const auto& group : view.Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (!space->SpaceVolume)
          space->FreeSpace = space->Size;
      }
    }
    ListPieces(view);
  });
  for (const char* command :
       {"resize hsz --hsz_size=50mb", "resize hsz --hsz_size=85mb --volume=2-1", "delete hsz"})
    EXPECT_THAT(Halvcmd(command), Succeeded()) << command;
  Fake::DiskLayout blank;
  blank.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  blank.AddDisk(2, 100 * MiB, {.Scheme = u"PS_GPT"}).Volume({.Letter = u"E", .Size = 20 * MiB});
  SetMachine(blank);
  EXPECT_THAT(Halvcmd("create hsz --disk=2 --hsz_size=60mb"), Succeeded());
  EXPECT_THAT(Work.GetTasks(), SizeIs(4));
}

TEST_F(ExistingZone, RefusesAZoneGrownElsewhereThanItsOffsetSays) {
  // Grown to 50 MiB, the zone starts 30 MiB into the free space in front of it, at 91 MiB; the
  // answer lays it at the end of the disk, which a disk can hold, and the free room before it.
  Disks.AlterViews([](View& view) {
    auto& spaces = view.Target->Groups.at(1)->Spaces;
    Space& zone = ZoneOf(view);
    if (zone.SubDisks.at(0)->Start != 91 * MiB || spaces.size() != 6)
      return;
    zone.SubDisks.at(0)->Start = 150 * MiB;
    spaces.at(3)->SubDisks.at(0)->Size = 89 * MiB;
    spaces.at(3)->Size = 89 * MiB;
    spaces.at(3)->FreeSpace = 89 * MiB;
    spaces.pop_back();
    ListPieces(view);
  });
  EXPECT_THAT(Halvcmd("resize hsz --hsz_size=50mb"),
              FailedWith(0x952730,
                         "with SubDisks.0.Start 157286400, where the change implies "
                         "95420416"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CreateZone, RefusesAZoneAnsweredWithoutItsResult) {
  // The zone's line is planned, but the context answered names no space for it.
  Service.Handle(DiskManager::Apply, [](std::shared_ptr<View>& view, Context& context) {
    view = std::make_shared<View>(*view);
    view->Script += "Apply code=1 target=" + std::to_string(*context.TargetSpaceId) +
                    " offset=" + std::to_string(*context.Offset) +
                    " size=" + std::to_string(*context.Size) + " fs=FS_FAT32\n";
  });
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=60mb --password=pw"),
              FailedWith(0x952730, "answered with a view that comes without its result"));
  EXPECT_THAT(Service.GetMessages(ProfileVault::AddAccountToProfile), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(CreateZone, RefusesAPlanSentWhoseLastLineNoLineFeedEnds) {
  // Each view's plan begins with a line of the disk manager's own that ends in none: the zone's
  // line would be joined onto it.
  Disks.AlterViews([](View& view) { view.Script = "hsz-view" + view.Script; });
  EXPECT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=60mb"),
              FailedWith(0x952730, "whose last line 'hsz-view' no line feed ends"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

/// Disk 1 is GPT, with C and D and 100 MiB of free space at its end, as CreateZone has it.
Fake::DiskLayout MakeCreateMachine() {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 200 * MiB, {.Scheme = u"PS_GPT"})
      .Volume({.Letter = u"C", .Size = 60 * MiB, .Free = 30 * MiB})
      .Volume({.Letter = u"D", .Size = 39 * MiB, .Free = 20 * MiB});
  return machine;
}

/// Disk 1 holds 20 MiB of free space, C, 30 MiB of free space, D and 59 MiB of free space.
Fake::DiskLayout MakeMovedMachine() {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 150 * MiB, {.Scheme = u"PS_GPT"})
      .Free(20 * MiB)
      .Volume({.Letter = u"C", .Size = 20 * MiB, .Free = 10 * MiB})
      .Free(30 * MiB)
      .Volume({.Letter = u"D", .Size = 20 * MiB, .Free = 10 * MiB});
  return machine;
}

/// The zone, as the view lays it: its space's start and size.
std::pair<std::uint64_t, std::uint64_t> ZonePlace(View& view) {
  const Space& zone = ZoneOf(view);
  return {zone.SubDisks.at(0)->Start, zone.Size};
}

TEST_F(Zone, TakesTheRoomThatEachStepFreedHoweverTheDiskManagerSplitsIt) {
  // Each answer splits every stretch of free room of the disk that it changes in two free spaces,
  // as the disk manager may: a step that took the free space in front of a volume, or at the end
  // of its disk, for all the room there would move the volume, and make or grow the zone, by half
  // of it. The zone is of the size asked, where it ends (at the end of the disk that it is made
  // on, or where it ended), and the volumes keep their order and sizes.
  const struct {
    const char* Command;
    Fake::DiskLayout Machine;
    std::vector<std::uint64_t> Volumes;
    std::uint64_t ZoneEnd;
  } cases[] = {
      // C gives 20 of its 30 MiB free, and D follows it.
      {"create hsz --disk=1 --volume=1 --hsz_size=120mb",
       MakeCreateMachine(),
       {40 * MiB, 39 * MiB, 120 * MiB},
       200 * MiB},
      // C gives all its 30 MiB free, and D the 10 that are still lacking.
      {"create hsz --disk=1 --volume=all --hsz_size=140mb",
       MakeCreateMachine(),
       {30 * MiB, 29 * MiB, 140 * MiB},
       200 * MiB},
      // The volumes move to the start of the disk, and the zone takes their room as well.
      {"create hsz --disk=1 --hsz_size=100mb",
       MakeMovedMachine(),
       {20 * MiB, 20 * MiB, 100 * MiB},
       150 * MiB},
      // The 50 MiB in front of the zone, and 10 of those that E has free.
      {"resize hsz --hsz_size=90mb --volume=1",
       MakeZoneMachine(30, 10),
       {10 * MiB, 20 * MiB, 20 * MiB, 90 * MiB},
       141 * MiB},
  };
  Disks.AnswerWithOtherChoices([](const std::string& choice) {
    return choice == "how the free room is split, each stretch in two free spaces";
  });
  for (const auto& [command, machine, volumes, end] : cases) {
    SCOPED_TRACE(command);
    SetMachine(machine);
    const std::size_t run = Work.GetTasks().size();
    EXPECT_THAT(Halvcmd(command), Succeeded());
    if (Work.GetTasks().size() != run + 1) {
      ADD_FAILURE() << "no task deployed";
      continue;
    }
    const auto view = GetPlannedView(Work.GetTasks().back());
    EXPECT_EQ(ListVolumeSizes(*view, view->Target->Groups.size() - 1), volumes);
    EXPECT_EQ(ZonePlace(*view), std::pair(end - volumes.back(), volumes.back()));
    // The answers did split the room.
    EXPECT_THAT(Disks.TakeOtherChoices(),
                Contains(HasSubstr("how the free room is split, each stretch in two free spaces")));
  }
}

TEST_F(Zone, DeleteMovesAVolumeBehindTheZoneOverEachFreeSpaceOfTheRoomItFreed) {
  // Disk 2: srv, the zone, boot and 50 MiB free. However the disk manager splits the zone's room
  // (at its middle, or past its first sector), boot ends at its end, grown by the whole room.
  const char* splits[] = {"how the free room is split, each stretch in two free spaces",
                          "where the free room is split, past the first sector of each stretch"};
  for (const char* split : splits) {
    SCOPED_TRACE(split);
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
    machine.AddDisk(2, 200 * MiB)
        .Volume({.Letter = u"S", .Size = 90 * MiB, .Free = 10 * MiB})
        .Volume({.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 40 * MiB})
        .Volume({.Letter = u"B", .Size = 20 * MiB, .Free = 10 * MiB});
    SetMachine(machine);
    Disks.AnswerWithOtherChoices([split](const std::string& choice) { return choice == split; });
    const std::size_t run = Work.GetTasks().size();
    ASSERT_THAT(Halvcmd("delete hsz --volume=2-3"), Succeeded());
    ASSERT_THAT(Work.GetTasks(), SizeIs(run + 1));
    const auto view = GetPlannedView(Work.GetTasks().back());
    EXPECT_EQ(ListVolumeSizes(*view, 1), (std::vector<std::uint64_t>{90 * MiB, 60 * MiB}));
    // boot starts where srv ends.
    const auto& spaces = view->Target->Groups.at(1)->Spaces;
    ASSERT_TRUE(spaces.at(0)->SpaceVolume && spaces.at(1)->SpaceVolume);
    const SubDisk& srv = *spaces.at(0)->SubDisks.at(0);
    EXPECT_EQ(spaces.at(1)->SubDisks.at(0)->Start, srv.Start + srv.Size);
    EXPECT_THAT(Disks.TakeOtherChoices(), Contains(HasSubstr(split)));
  }
}

/// Disk 1 is GPT, with 20 MiB of free space, C, and 59 MiB of free space at its end.
Fake::DiskLayout MakeLoneVolumeMachine() {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB, {.Scheme = u"PS_GPT"})
      .Free(20 * MiB)
      .Volume({.Letter = u"C", .Size = 20 * MiB, .Free = 10 * MiB});
  return machine;
}

/// How often `part` comes in `text`.
std::size_t CountOf(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST_F(Zone, StopsAMoveThatTheDiskManagerLeavesWithoutAnEnd) {
  // Each answer leaves so many bytes at the end of each stretch of free room, in a free space of
  // their own: right in front of the volume or the zone that a revision has just moved to the
  // start of the free space in front of it, where the documents have that free space hold half
  // of the room there, in whole sectors (of 512 bytes here). Taken a free space at a time, such a
  // move would never end. The command stops at the first answer that leaves it so, before it asks
  // another revision, and says what it had planned; nothing is deployed. (A free space of 0 bytes
  // that a change leaves at a volume's start is listed after the volume, where it is never in
  // front of it; at the end of the disk it is where the zone would be made.)
  constexpr std::uint64_t Sector = 512;
  const struct {
    const char* Command;
    Fake::DiskLayout Machine;
    std::uint64_t Left;
    std::size_t Revisions;
    std::vector<std::string> Told;
  } cases[] = {
      // C shrinks to 30 MiB, and leaves 30 MiB in front of D; D moves over the last sector of
      // them, and is left the same.
      {"create hsz --disk=1 --volume=all --hsz_size=140mb",
       MakeCreateMachine(),
       Sector,
       2,
       {"answered revision 1 of the volume 'vol-1-2' (space ",
        "with " + std::to_string(30 * MiB - Sector) + " bytes of free room still in front of it",
        "holds 512 bytes: it holds at least " + std::to_string((30 * MiB - Sector) / 1024 * 512)}},
      {"create hsz --disk=1 --volume=all --hsz_size=140mb",
       MakeCreateMachine(),
       MiB,
       2,
       {"answered revision 1 of the volume 'vol-1-2' (space ",
        "with " + std::to_string(29 * MiB) + " bytes of free room still in front of it",
        "holds " + std::to_string(MiB) + " bytes: it holds at least " +
            std::to_string(29 * MiB / 2)}},
      // E shrinks to 10 MiB, and F moves over the last sector of them.
      {"resize hsz --hsz_size=90mb --volume=1",
       MakeZoneMachine(30, 10),
       Sector,
       2,
       {"answered revision 1 of the volume 'vol-2-2' (space ",
        "with " + std::to_string(10 * MiB - Sector) + " bytes of free room still in front of it",
        "it holds at least " + std::to_string((10 * MiB - Sector) / 1024 * 512)}},
      // C moves to the start of the disk, the zone is made in the last MiB, and grows by the MiB
      // in front of it, which leaves another.
      {"create hsz --disk=1 --hsz_size=70mb",
       MakeLoneVolumeMachine(),
       MiB,
       3,
       {"answered revision 1 of the Secure Zone (space ",
        "with " + std::to_string(77 * MiB) + " bytes of free room still in front of it",
        "holds " + std::to_string(MiB) + " bytes: it holds at least " +
            std::to_string(77 * MiB / 2)}},
      // The free space last on the disk, in which the zone would be made, holds nothing.
      {"create hsz --disk=1 --hsz_size=70mb",
       MakeLoneVolumeMachine(),
       0,
       1,
       {", of 0 bytes, last on the disk, where " + std::to_string(79 * MiB) +
        " bytes of free room lie right in front of it"}},
  };
  for (const auto& [command, machine, left, revisions, told] : cases) {
    SCOPED_TRACE(std::string(command) + ", leaving " + std::to_string(left));
    SetMachine(machine);
    Disks.AnswerLeavingAtEachStretchEnd(left);
    const std::size_t before = ListZoneCalls(Service).size();
    const std::size_t applied = Service.GetCalls(DiskManager::Apply).size();
    const auto run = Halvcmd(command);
    for (const std::string& part : told)
      EXPECT_THAT(run, FailedWith(0x952730, part));
    EXPECT_THAT(run, FailedWith(0x952730,
                                "The plan stops there, and nothing of it is carried "
                                "out. What it had planned: Apply code="));
    // Each revision sent is told, and none more: the plan asks nothing past the answer that
    // leaves it without an end.
    EXPECT_EQ(Service.GetCalls(DiskManager::Apply).size() - applied, revisions);
    EXPECT_EQ(CountOf(run.Err, "Apply code="), revisions) << run.Err;
    const std::vector<std::string> calls = ListZoneCalls(Service);
    EXPECT_THAT(std::vector(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                Not(testing::AnyOf(Contains("Deploy"), Contains("AddAccountToProfile"))));
    EXPECT_EQ(run.Out, "");
    EXPECT_THAT(Work.GetTasks(), IsEmpty());
  }
}

TEST_F(ExistingZone, SaysThatAFreeSpaceOfNoBytesKeepsTheZoneFromTheRoomInFrontOfIt) {
  // The machine's view lists a free space of 0 bytes right in front of the zone, with the 50 MiB
  // of free space in front of it: a revision counts its offset from the free space right in front
  // alone, so no revision can grow the zone over them. Nothing is asked, and the refusal says what
  // is there.
  Disks.AlterViews([](View& view) {
    if (view.Script.find("Apply") != std::string::npos)
      return;
    auto& spaces = view.Target->Groups.at(1)->Spaces;
    const auto zone = std::ranges::find_if(
        spaces, [&](const auto& space) { return space.get() == &ZoneOf(view); });
    auto empty = std::make_shared<Space>(**std::prev(zone));
    empty->ID = 999;
    empty->Size = 0;
    empty->FreeSpace = 0;
    empty->SubDisks = {std::make_shared<SubDisk>(
        SubDisk{.DiskID = 2, .Start = (*zone)->SubDisks.at(0)->Start, .Size = 0})};
    spaces.insert(zone, empty);
    ListPieces(view);
  });
  const auto run = Halvcmd("resize hsz --hsz_size=60mb");
  EXPECT_THAT(run, FailedWith(0x952730,
                              "Disk Manager lists the free space 999, of 0 bytes, right "
                              "in front of the Secure Zone (space "));
  EXPECT_THAT(run, FailedWith(0x952730, "where 52428800 bytes of free room lie in front of it"));
  EXPECT_THAT(run, FailedWith(0x952730, "before it had planned anything, and nothing is carried"));
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(Zone, TakesInOneStepTheRoomThatNoAnswerCanLeaveWithoutAnEnd) {
  // Where the free space right in front of the zone, or at the end of the disk, holds all that the
  // zone needs, the plan takes it in one revision of the offset and size asked, and no split that
  // the disk manager answers afterwards matters: the zone is of the size asked.
  const struct {
    const char* Command;
    Fake::DiskLayout Machine;
    std::uint64_t Zone;
  } cases[] = {
      {"resize hsz --hsz_size=60mb", MakeZoneMachine(30, 10), 60 * MiB},
      {"create hsz --disk=1 --hsz_size=60mb", MakeCreateMachine(), 60 * MiB},
  };
  for (const std::uint64_t left : {std::uint64_t{512}, MiB, std::uint64_t{0}}) {
    for (const auto& [command, machine, zone] : cases) {
      SCOPED_TRACE(std::string(command) + ", leaving " + std::to_string(left));
      SetMachine(machine);
      Disks.AnswerLeavingAtEachStretchEnd(left);
      const std::size_t run = Work.GetTasks().size();
      const std::size_t applied = Service.GetCalls(DiskManager::Apply).size();
      EXPECT_THAT(Halvcmd(command), Succeeded());
      EXPECT_EQ(Service.GetCalls(DiskManager::Apply).size() - applied, 1u);
      ASSERT_EQ(Work.GetTasks().size(), run + 1);
      auto view = GetPlannedView(Work.GetTasks().back());
      EXPECT_EQ(ZoneOf(*view).Size, zone);
    }
  }
}

TEST_F(ExistingZone, DeleteRefusesToGiveTheZoneToItself) {
  EXPECT_THAT(Halvcmd("delete hsz --volume=1,2-4"),
              FailedWith(0x952716, "this volume contains the Secure Zone itself"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

/// The strid of the disk or volume of the ID in the view, as an honest disk manager gives it.
std::u16string StridIn(const View& view, std::uint32_t id) {
  for (const auto& disk : view.Target->Disks) {
    if (disk->ID == id)
      return disk->Strid;
  }
  for (const auto& group : view.Target->Groups) {
    for (const auto& space : group->Spaces) {
      if (space->ID == id && space->SpaceVolume)
        return space->SpaceVolume->Strid;
    }
  }
  return {};
}

/// The ID of the disk or volume of the strid in the view; none for a strid that names nothing.
std::optional<std::uint32_t> IdIn(const View& view, const std::u16string& strid) {
  for (const auto& disk : view.Target->Disks) {
    if (disk->Strid == strid)
      return disk->ID;
  }
  for (const auto& group : view.Target->Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return space->ID;
    }
  }
  return std::nullopt;
}

/// Answers of a disk manager that cannot be right, a list that is not the one asked for or two
/// answers that contradict each other, and what each must make of a command: it fails with the
/// code and the text before anything is planned, and says nothing of an assertion.
class WrongAnswers : public Zone {
protected:
  using Objects = std::list<Object>;
  using ViewPtr = std::shared_ptr<View>;
  /// What the disk manager makes of the objects of a GenerateStrids or a ResolveStrids.
  using Answer = std::function<void(const View&, Objects&)>;

  static void GiveStrids(const View& view, Objects& objects) {
    for (Object& object : objects)
      object.Strid = StridIn(view, object.ID.value_or(0));
  }

  static void GiveIds(const View& view, Objects& objects) {
    for (Object& object : objects)
      object.ID = IdIn(view, object.Strid);
  }

  void AnswerWith(Answer generate, Answer resolve) {
    Service.Handle(DiskManager::GenerateStrids,
                   [generate](const ViewPtr& view, Objects& objects) { generate(*view, objects); });
    Service.Handle(DiskManager::ResolveStrids,
                   [resolve](const ViewPtr& view, Objects& objects) { resolve(*view, objects); });
  }

  /// What the zone's disk and volumes, and a backup, have been sent so far.
  std::vector<std::size_t> CountChanges() {
    return {Service.GetCalls(DiskManager::Apply).size(),
            Service.GetCalls(DiskManager::Delete).size(),
            Service.GetCalls(DiskManager::ConvertDisk).size(), Work.GetTasks().size(),
            Work.GetMessages().size()};
  }

  void ExpectEachRefused(const std::string& command) {
    const auto noList = [](const Binding::MethodDescription& method) {
      const std::string reply = method.Descriptor().ReplyElement();
      return [reply](Fake::Call&) {
        return "<XML_SERIALIZER><" + reply + "><result>AQ==</result></" + reply +
               "></XML_SERIALIZER>";
      };
    };
    const struct {
      const char* Name;
      std::function<void()> Serve;
      Common::ErrorCode Code;
      const char* Text;
    } cases[] = {
        // One disk manager that contradicts itself takes every object for every other.
        {"one ID for all",
         [&] {
           AnswerWith(GiveStrids, [](const View&, Objects& objects) {
             for (Object& object : objects)
               object.ID = 7;
           });
         },
         0x95271F,
         "Disk Manager finds the object 'disk-2' in more than one place: 'disk-1', 'disk-2'."},
        {"ResolveStrids of another length",
         [&] {
           AnswerWith(GiveStrids, [](const View& view, Objects& objects) {
             GiveIds(view, objects);
             objects.push_back({});
           });
         },
         0xB90405, "DiskManager.ResolveStrids with 3 items for the 2 sent"},
        {"ResolveStrids without its list",
         [&] {
           AnswerWith(GiveStrids, GiveIds);
           Service.HandlePackets(DiskManager::ResolveStrids, noList(DiskManager::ResolveStrids));
         },
         0xB90401, "The reply of the service cannot be read."},
        {"GenerateStrids without its list",
         [&] {
           AnswerWith(GiveStrids, GiveIds);
           Service.HandlePackets(DiskManager::GenerateStrids, noList(DiskManager::GenerateStrids));
         },
         0xB90401, "The reply of the service cannot be read."},
        {"GenerateStrids without strids",
         [&] { AnswerWith([](const View&, Objects&) {}, GiveIds); }, 0x95271E,
         "Disk Manager answered GenerateStrids without an identifier for object 2."},
        {"GenerateStrids of another length",
         [&] { AnswerWith([](const View&, Objects& objects) { objects.clear(); }, GiveIds); },
         0xB90405, "DiskManager.GenerateStrids with 0 items for the 1 sent"},
        // It names the objects of each question after the disks of the view in their order, so
        // that disk 2, asked about alone, is "disk-1".
        {"GenerateStrids names disk 2 after disk 1",
         [&] {
           AnswerWith(
               [](const View& view, Objects& objects) {
                 auto disk = view.Target->Disks.begin();
                 for (Object& object : objects)
                   object.Strid = (*disk++)->Strid;
               },
               GiveIds);
         },
         0x952720, "Disk Manager names disk 2 'disk-1', and then takes 'disk-1' for disk 1."},
        // Disk 2, asked about alone, has another name, which ResolveStrids takes for disk 1.
        {"ResolveStrids leads disk 2 to disk 1",
         [&] {
           AnswerWith(
               [](const View& view, Objects& objects) {
                 GiveStrids(view, objects);
                 if (objects.size() == 1 && objects.front().ID == 2u)
                   objects.front().Strid = u"sdb";
               },
               [](const View& view, Objects& objects) {
                 GiveIds(view, objects);
                 for (Object& object : objects) {
                   if (object.Strid == u"sdb")
                     object.ID = 1;
                 }
               });
         },
         0x952720, "Disk Manager names disk 2 'sdb', and then takes 'sdb' for disk 1."},
    };
    const std::vector<std::size_t> before = CountChanges();
    for (const auto& [name, serve, code, text] : cases) {
      SCOPED_TRACE(name);
      serve();
      const auto run = Halvcmd(command);
      EXPECT_THAT(run, FailedWith(code, text));
      // Neither an assertion nor a stack trace, whose frames name the libraries.
      EXPECT_THAT(run.Err, Not(HasSubstr("ssert")));
      EXPECT_THAT(run.Err, Not(HasSubstr(".so")));
    }
    EXPECT_EQ(CountChanges(), before);
  }
};

TEST_F(WrongAnswers, PutTheZoneOnTheDiskNamedOrNowhere) {
  // Disks 1 and 2, each in a group of its own, both with room for the zone.
  Fake::DiskLayout machine;
  machine.AddDisk(1, 200 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB, .Free = 20 * MiB});
  machine.AddDisk(2, 200 * MiB).Volume({.Letter = u"E", .Size = 50 * MiB, .Free = 20 * MiB});
  SetMachine(machine);
  ASSERT_THAT(Halvcmd("create hsz --disk=2 --hsz_size=60mb"), Succeeded());
  // 104 is disk 2's group, 105 E, and 106 the free space behind it.
  EXPECT_EQ(std::get<1>(Service.GetCalls(DiskManager::Apply).at(0)).TargetSpaceId, 106u);

  ExpectEachRefused("create hsz --disk=2 --hsz_size=60mb");
}

TEST_F(WrongAnswers, LeaveAZoneAsItIs) {
  Service.Succeed(LocationManagement::LocationManager::FindLocation);
  Service.Succeed(FileManagement::FileManager::GetFileInfo);
  // A zone of 60 MiB that holds 40.
  SetMachine(MakeZoneMachine(60, 20));
  const char* commands[] = {
      "resize hsz --hsz_size=100mb --volume=1",
      "resize hsz --hsz_size=50mb --volume=1",
      "delete hsz --volume=1",
      // The 50 MiB of C do not fit into what the zone has free: it is to grow for the backup.
      "backup disk --loc=velt:/hsz --arc=daily --volume=C --hsz_behavior=adjust_size",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    AnswerWith(GiveStrids, GiveIds);
    ASSERT_THAT(Halvcmd(command), Succeeded());
    ExpectEachRefused(command);
  }
}

/// The sizes of the spaces of the view, to tell when a plan has changed it.
std::vector<std::uint64_t> SpaceSizes(const View& view) {
  std::vector<std::uint64_t> sizes;
  for (const auto& group : view.Target->Groups) {
    for (const auto& space : group->Spaces)
      sizes.push_back(space->Size);
  }
  return sizes;
}

TEST_F(WrongAnswers, NameBothAnswersWhenTheyChangeOnceTheZoneIsPlanned) {
  // Honest until the plan has changed the view; then it names the two disks otherwise.
  const auto answerOnceChanged =
      [this](std::function<std::u16string(const std::u16string&)> rename) {
        auto first = std::make_shared<std::optional<std::vector<std::uint64_t>>>();
        AnswerWith(
            [first, rename](const View& view, Objects& objects) {
              if (!*first)
                *first = SpaceSizes(view);
              GiveStrids(view, objects);
              if (**first == SpaceSizes(view))
                return;
              for (Object& object : objects)
                object.Strid = rename(object.Strid);
            },
            GiveIds);
      };
  const struct {
    const char* Name;
    std::function<std::u16string(const std::u16string&)> Rename;
    const char* Text;
  } answers[] = {
      {"the disks' names swapped",
       [](const std::u16string& strid) {
         return strid == u"disk-1" ? u"disk-2" : strid == u"disk-2" ? u"disk-1" : strid;
       },
       "Disk Manager names disk 2 'disk-2', and then takes 'disk-2' for disk 1."},
      {"new names for the disks",
       [](const std::u16string& strid) {
         return strid.starts_with(u"disk-") ? u"sd" + strid.substr(5) : strid;
       },
       "Disk Manager names disk 2 'disk-2', and then finds no disk of 'disk-2'."},
  };
  // The zone on disk 2, behind E, F and G, of so many MiB; it holds 20. Growing it to 100 moves
  // the volumes.
  Fake::DiskLayout oneVolume;
  oneVolume.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  oneVolume.AddDisk(2, 200 * MiB)
      .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
      .Free(50 * MiB)
      .Volume(
          {.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 30 * MiB, .Free = 10 * MiB});
  const std::pair<Fake::DiskLayout, const char*> commands[] = {
      {MakeZoneMachine(30, 10), "resize hsz --hsz_size=100mb --volume=2-1,2-2,2-3"},
      // E alone gives its room: it moves once, and then the zone grows.
      {oneVolume, "resize hsz --hsz_size=85mb --volume=1"},
      {MakeZoneMachine(60, 40), "resize hsz --hsz_size=50mb --volume=2-1"},
      {MakeZoneMachine(60, 40), "delete hsz --volume=2-1"},
  };
  for (const auto& [machine, command] : commands) {
    for (const auto& [name, rename, text] : answers) {
      SCOPED_TRACE(std::string(command) + ", " + name);
      SetMachine(machine);
      answerOnceChanged(rename);
      const auto run = Halvcmd(command);
      EXPECT_THAT(run, FailedWith(0x952720, text));
      EXPECT_THAT(run.Err, Not(HasSubstr("ssert")));
    }
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  EXPECT_THAT(Service.GetCalls(ProfileVault::DeleteAccountsFromProfileBySpec), IsEmpty());
}

TEST_F(Zone, AMachineWithoutAZoneHasNoneToResizeOrDelete) {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  SetMachine(machine);
  EXPECT_THAT(Halvcmd("resize hsz"), FailedWith(0x1512019, "Halvane Secure Zone cannot be found."));
  EXPECT_THAT(Halvcmd("resize hsz --hsz_size=100mb"), FailedWith(0x1512019));
  EXPECT_THAT(Halvcmd("delete hsz"), FailedWith(0x1512019));
  EXPECT_THAT(Halvcmd("delete hsz --disk=1"),
              FailedWith(0x952712, "There is no Secure Zone on the machine."));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(Zone, RefusesAViewThatGivesTheZonesLabelToAnotherVolumeAndChangesNothing) {
  // srv, listed before the zone, is a zone too by all that it is: either could be the user's data.
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  machine.AddDisk(2, 200 * MiB)
      .Volume(
          {.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 96 * MiB, .Free = 10 * MiB})
      .Free(50 * MiB)
      .Volume({.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 30 * MiB});
  SetMachine(machine);
  constexpr std::string_view both =
      "Disk Manager gives more than one volume the label 'HALVANE SZ', by which Secure Zone is "
      "known: the volume 'vol-2-1' (space 105) and the volume 'vol-2-2' (space 107). Nothing is "
      "planned on a view that shows two zones.";
  for (const char* command :
       {"delete hsz", "delete hsz --volume=2-1", "delete hsz --disk=2", "resize hsz",
        "resize hsz --hsz_size=60mb", "resize hsz --hsz_size=20mb --volume=1",
        "resize hsz --disk=2", "create hsz --disk=1 --hsz_size=50mb",
        "create hsz --disk=2 --hsz_size=50mb"}) {
    SCOPED_TRACE(command);
    EXPECT_THAT(Halvcmd(command), FailedWith(0x95271F, both));
    EXPECT_THAT(ListZoneCalls(Service), Not(Contains("Delete")));
    EXPECT_THAT(ListZoneCalls(Service), Not(Contains("Apply")));
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

// The zone is a FAT32 volume in one piece of a basic disk, labelled exactly: a label that anyone
// can write on another volume makes no zone of it. Every command that reads the zone refuses a
// view that shows such a volume, naming it, before anything is planned, so that nothing of the
// user's is deleted, shrunk or grown as the zone; a label of another letter case is no zone's.
TEST_F(Zone, PlansOnNoVolumeThatNoZoneCanBeThoughItCarriesTheLabel) {
  const auto machine = [] {
    Fake::DiskLayout laid;
    laid.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 20 * MiB});
    return laid;
  };
  const Fake::VolumeSpec fat32{.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 30 * MiB};
  // The basic zone gone, the dynamic data, of 80 MiB in two pieces on disks 3 and 4, labelled.
  Fake::DiskLayout data = machine();
  data.AddDynamicGroup({3, 4}).Volume(
      {.FileSystem = u"FS_EXT4", .Label = u"HALVANE SZ", .Size = 80 * MiB, .Free = 60 * MiB},
      {{3, 40 * MiB}, {4, 40 * MiB}});
  // A FAT32 volume of one piece of one dynamic disk, with 30 MiB of free room right in front of
  // it, which the group lists after it.
  Fake::DiskLayout dynamic = machine();
  dynamic.AddDynamicGroup({3}).Volume(fat32,
                                      {{3, 30 * MiB, Fake::DiskLayout::FirstStart + 30 * MiB}});
  Fake::DiskLayout ext4 = machine();
  ext4.AddDisk(2, 100 * MiB)
      .Volume({.FileSystem = u"FS_EXT4", .Label = u"HALVANE SZ", .Size = 30 * MiB});
  // The same beside a zone as create hsz makes it.
  Fake::DiskLayout besideZone = machine();
  besideZone.AddDisk(2, 100 * MiB).Free(20 * MiB).Zone(30 * MiB);
  besideZone.AddDynamicGroup({3, 4}).Volume(
      {.FileSystem = u"FS_EXT4", .Label = u"HALVANE SZ", .Size = 80 * MiB, .Free = 60 * MiB},
      {{3, 40 * MiB}, {4, 40 * MiB}});
  Fake::DiskLayout twoPieces = machine();
  twoPieces.AddDisk(2, 100 * MiB).Free(20 * MiB).Volume(fat32);
  const struct {
    const char* Name;
    const Fake::DiskLayout* Machine;
    std::string Volume;
    std::string Why;
  } cases[] = {
      {"dynamic data", &data, "'dyn-1' (space 105)", "lies in a group of the scheme 'PS_DYNAMIC'"},
      {"dynamic", &dynamic, "'dyn-1' (space 105)", "lies in a group of the scheme 'PS_DYNAMIC'"},
      {"beside a zone", &besideZone, "'dyn-1' (space 109)",
       "lies in a group of the scheme 'PS_DYNAMIC'"},
      {"ext4", &ext4, "'vol-2-1' (space 105)", "holds a file system of the kind 'FS_EXT4'"},
      {"two pieces", &twoPieces, "'vol-2-1' (space 106)", "lies in 2 pieces"},
  };
  for (const auto& [name, laid, volume, why] : cases) {
    SetMachine(*laid);
    // The zone's one piece as two, on its basic disk, in the space and in each list of the disk.
    Disks.AlterViews([split = laid == &twoPieces](View& view) {
      if (!split)
        return;
      const auto halve = [](std::vector<std::shared_ptr<SubDisk>>& pieces) {
        for (std::size_t at = 0; at < pieces.size(); ++at) {
          if (pieces[at]->Size != 30 * MiB)
            continue;
          auto behind = std::make_shared<SubDisk>(*pieces[at]);
          pieces[at]->Size = 15 * MiB;
          behind->Start += 15 * MiB;
          behind->Size = 15 * MiB;
          pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at) + 1, behind);
          return;
        }
      };
      for (const auto& group : view.Target->Groups) {
        for (const auto& space : group->Spaces)
          halve(space->SubDisks);
        for (const auto& disk : group->Disks)
          halve(disk->SubDisks);
      }
      for (const auto& disk : view.Target->Disks)
        halve(disk->SubDisks);
    });
    for (const char* command :
         {"delete hsz", "delete hsz --volume=1-1", "resize hsz", "resize hsz --hsz_size=50mb",
          "resize hsz --hsz_size=60mb --volume=1", "create hsz --disk=1 --hsz_size=50mb"}) {
      SCOPED_TRACE(std::string(name) + ": " + command);
      EXPECT_THAT(Halvcmd(command),
                  FailedWith(0x952721,
                             "Disk Manager gives the label 'HALVANE SZ', by which Secure "
                             "Zone is known, to the volume " +
                                 volume + ", which " + why +
                                 ": Secure Zone is a FAT32 volume in one piece of a "
                                 "basic disk. Nothing is planned on a view that shows "
                                 "such a volume as the zone."));
      EXPECT_THAT(ListZoneCalls(Service), Not(Contains("Delete")));
      EXPECT_THAT(ListZoneCalls(Service), Not(Contains("Apply")));
    }
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  // In small letters the label is no zone's: there is none to change, and one can be made.
  Fake::DiskLayout small = machine();
  small.AddDisk(2, 100 * MiB)
      .Volume({.FileSystem = u"FS_FAT32", .Label = u"halvane sz", .Size = 30 * MiB});
  Disks.AlterViews([](View&) {});
  SetMachine(small);
  for (const char* command : {"delete hsz", "resize hsz", "resize hsz --hsz_size=60mb"})
    EXPECT_THAT(Halvcmd(command), FailedWith(0x1512019, "Halvane Secure Zone cannot be found."))
        << command;
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  ASSERT_THAT(Halvcmd("create hsz --disk=1 --hsz_size=50mb"), Succeeded());
  EXPECT_EQ(std::get<1>(Service.GetCalls(DiskManager::Apply).at(0)).Label, u"HALVANE SZ");
}

TEST_F(Zone, RefusesBadOptionsBeforeSendingAnything) {
  const std::pair<const char*, Common::ErrorCode> cases[] = {
      {"create hsz", 0x1512004},
      {"create hsz --disk=1 --size_measure=gb", 0x1510050},
      {"create hsz --disk=1 --hsz_size=lots", 0x1510024},
      {"resize hsz --hsz_size=unallocated", 0x151201E},
      {"resize hsz --hsz_size=UNALLOCATED --volume=1", 0x151201E},
      {"delete hsz --hsz_size=1gb", 0x1510050},
  };
  for (const auto& [command, code] : cases)
    EXPECT_THAT(Halvcmd(command), FailedWith(code)) << command;
  EXPECT_THAT(Service.GetCalls(DiskManager::GetView), IsEmpty());
}

TEST_F(Zone, DescribesTheParametersOfCreation) {
  EXPECT_EQ(
      Halvcmd("help create hsz").Out,
      "Halvane Corvath Command-Line Tool\n\nDescription:\nCreates Halvane Secure Zone on the "
      "selected disk. The command first uses the unallocated space on that disk and then, if the "
      "unallocated space is insufficient, takes free space from the selected volumes.\nUsage:\n"
      "Parameters\n\n--disk=<disk number>\n--volume={<volume numbers>|all}\n"
      "--oss_numbers={true|false}\n--hsz_size={<size>{s|kb|mb|gb}|unallocated}\n"
      "--password=<password>,encrypted\n--reboot\n--later\n--silent_mode={on|off}\n"
      "--force_yes\n\nGeneral parameters\n\n--log=<full path>\n"
      "--log_format={structured|unstructured}\n--output={formatted|raw}\n"
      "{-f|--file_params}=<full local path>\n      The file holds the last parameters: nothing "
      "may follow this one.\n\nAccess to a remote machine (Halvane Corvath Advanced only)\n\n"
      "--host=<IP address or hostname>\n--credentials=<user name>,<password>,encrypted\n"
      "--renew_hash_cache\n--address=<IP addresses or hostnames>\n\nAccess to a specific "
      "service within a machine (Halvane Corvath Advanced only)\n\n--service={mms|hms}\n");
}

TEST_F(Zone, OffersInTheHelpOfResizeAndDeleteTheDiskAndNoSizeThatResizeRefuses) {
  const std::string resize = Halvcmd("help resize hsz").Out;
  EXPECT_THAT(resize, HasSubstr("Parameters\n\n--hsz_size=<size>{s|kb|mb|gb}\n\n--disk=<disk "
                                "number>\n\n--volume="));
  EXPECT_THAT(resize, Not(HasSubstr("unallocated")));
  EXPECT_THAT(Halvcmd("help delete hsz").Out,
              HasSubstr("Parameters\n\n--disk=<disk number>\n--volume=<volume numbers>\n"));
}

/// Disk 2 holds srv, of 96 MiB, the volumes `others`, and then free space to its end.
Fake::DiskLayout MakeServerMachine(Fake::VolumeSpec srv, std::uint64_t disk = 200 * MiB,
                                   const std::vector<Fake::VolumeSpec>& others = {}) {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 50 * MiB});
  srv.Size = 96 * MiB;
  auto group = machine.AddDisk(2, disk).Volume(srv);
  for (const Fake::VolumeSpec& other : others)
    group.Volume(other);
  return machine;
}

TEST_F(Zone, ShrinksAVolumeOnlyByWhatBothItsBytesAndItsBlocksCountFree) {
  // A volume that its bytes or its blocks count full gives no room, whatever the other count
  // says: its used bytes are the larger of the two.
  constexpr std::uint64_t Blocks = 96 * MiB / 4096;
  const Fake::VolumeSpec fullByBytes{.Letter = u"S", .Free = 0, .FreeBlocks = Blocks};
  const Fake::VolumeSpec fullByBlocks{.Letter = u"S", .Free = 96 * MiB, .FreeBlocks = 0};
  const Fake::VolumeSpec empty{.Letter = u"S", .Free = 96 * MiB, .FreeBlocks = Blocks};

  // The zone lacks 47 MiB of the 103 free at the end, which srv alone could give.
  for (const auto& srv : {fullByBytes, fullByBlocks}) {
    SetMachine(MakeServerMachine(srv));
    EXPECT_THAT(Halvcmd("create hsz --disk=2 --hsz_size=150mb --volume=2-1"),
                FailedWith(0x95271C,
                           "The requested size of Secure Zone, 150mb (157286400 bytes), is larger "
                           "than the 103mb (108003328 bytes) that its disk can give it."));
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  SetMachine(MakeServerMachine(empty));
  ASSERT_THAT(Halvcmd("create hsz --disk=2 --hsz_size=150mb --volume=2-1"), Succeeded());
  EXPECT_THAT(ListVolumeSizes(*GetPlannedView(Work.GetTasks().at(0)), 1),
              ElementsAre(49 * MiB, 150 * MiB));

  // Beside it data, empty, of 96 MiB, and 107 MiB free: the 43 that the zone lacks come from data
  // alone where srv is full by either count, and from both, evenly, where it is empty.
  const Fake::VolumeSpec data{.Size = 96 * MiB, .Free = 96 * MiB};
  const std::pair<Fake::VolumeSpec, std::vector<std::uint64_t>> shares[] = {
      {fullByBytes, {96 * MiB, 53 * MiB, 150 * MiB}},
      {fullByBlocks, {96 * MiB, 53 * MiB, 150 * MiB}},
      {empty, {74 * MiB + 512 * 1024, 74 * MiB + 512 * 1024, 150 * MiB}},
  };
  for (const auto& [srv, sizes] : shares) {
    SetMachine(MakeServerMachine(srv, 300 * MiB, {data}));
    ASSERT_THAT(Halvcmd("create hsz --disk=2 --hsz_size=150mb --volume=2-1,2-2"), Succeeded());
    EXPECT_EQ(ListVolumeSizes(*GetPlannedView(Work.GetTasks().back()), 1), sizes);
  }
}

TEST_F(Zone, LaysTheZoneInTheRoomThatTheFreeSpacesPieceGivesNotInItsSize) {
  // The free space at the end of disk 2 says it has 400 MiB, on its piece of 103. The zone is
  // planned in the piece: at its end, or not at all, whether the view is taken or refused.
  SetMachine(MakeServerMachine({.Letter = u"S", .Free = 48 * MiB}));
  Disks.AlterViews([](View& view) {
    if (!view.Script.empty())
      return;
    Space& free = *view.Target->Groups.at(1)->Spaces.at(1);
    if (!free.SpaceVolume) {
      free.Size = 400 * MiB;
      free.FreeSpace = 400 * MiB;
    }
  });
  EXPECT_THAT(Halvcmd("create hsz --disk=2 --hsz_size=150mb"), Not(Succeeded()));
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), IsEmpty());

  Halvcmd("create hsz --disk=2 --hsz_size=60mb");
  for (const auto& [view, context] : Service.GetCalls(DiskManager::Apply)) {
    EXPECT_EQ(context.Offset, 43 * MiB);
    EXPECT_EQ(context.Size, 60 * MiB);
  }
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), SizeIs(testing::Le(1u)));
}

TEST_F(Zone, ShowsAsTheZonesFreeSpaceWhatBothItsCountsLeaveFree) {
  constexpr std::uint64_t Block = 4096;
  const struct {
    std::uint64_t Free;
    std::uint64_t FreeBlocks;
    const char* Shown;
  } cases[] = {
      {10 * MiB, 10 * MiB / Block, "10 MB"},
      {0, 30 * MiB / Block, "0 MB"},
      {30 * MiB, 0, "0 MB"},
      {20 * MiB, 10 * MiB / Block, "10 MB"},
      {10 * MiB, 20 * MiB / Block, "10 MB"},
  };
  for (const auto& each : cases) {
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB)
        .Volume({.Letter = u"C", .Size = 50 * MiB})
        .Volume({.FileSystem = u"FS_FAT32",
                 .Label = u"HALVANE SZ",
                 .Size = 30 * MiB,
                 .Free = each.Free,
                 .FreeBlocks = each.FreeBlocks});
    SetMachine(machine);
    const auto run = Halvcmd("resize hsz");
    EXPECT_THAT(run, Succeeded());
    EXPECT_EQ(run.Out,
              std::string("Halvane Secure Zone size: 30 MB\nHalvane Secure Zone free space: ") +
                  each.Shown + "\n");
  }
}

}  // namespace
}  // namespace Testing
