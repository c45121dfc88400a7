// The course of a disk backup: what it selects, the settings of its plan, and the secure zone that
// it resizes around itself.

#include <atomic>
#include <csignal>

#include "interfaces/disk.h"
#include "interfaces/message_processor.h"
#include "interfaces/task.h"
#include "remoting/script/request_script.h"
#include "tests/cli/backup/backup_test.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "types/protection_parameters.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using Fake::MiB;
using Gtob::Gxt::ItemKey;
using Por::Serialization::SerializeToUnit;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::Not;
using testing::SizeIs;

using Texts = std::vector<std::u16string>;

/// The names of the calls of these methods, in the order in which they came, from the call
/// numbered `from` on.
std::vector<std::string> ListCalls(
    Fake::FakeService& service,
    const std::vector<std::pair<std::string, const Binding::RequestDescriptor*>>& methods,
    std::size_t from) {
  std::vector<std::string> names;
  const auto calls = service.GetMessages();
  for (std::size_t i = from; i < calls.size(); ++i) {
    const Ipc::CallMessage& call = calls[i];
    for (const auto& [name, method] : methods) {
      if (call.ComponentId == method->ComponentId && call.MethodId == method->MethodId)
        names.push_back(name);
    }
  }
  return names;
}

std::vector<std::string> ListZoneAndBackupCalls(Fake::FakeService& service, std::size_t from = 0) {
  return ListCalls(service,
                   {{"GetView", &DiskManager::GetView.Descriptor()},
                    {"Deploy", &TaskManagement::TaskManager::Deploy.Descriptor()},
                    {"RunNow", &TaskManagement::TaskManager::RunNow.Descriptor()},
                    {"Process", &Tol::MessageProcessor::Process.Descriptor()}},
                   from);
}

/// The size of the zone in the view that a task's script carries out.
std::uint64_t GetZoneSize(const TaskManagement::Task& task) {
  const auto [view] = Fake::Decode(DiskManager::Perform, task.Script.get());
  for (const auto& group : view->Target->Groups) {
    for (const auto& space : group->Spaces) {
      const auto& volume = space->SpaceVolume;
      if (volume && volume->VolumeFileSystem && volume->VolumeFileSystem->Label == u"HALVANE SZ")
        return space->Size;
    }
  }
  return 0;
}

/// Disk 1 has C (30 MiB used) and Data (15 MiB used); disk 2 has E, 40 MiB of free space, and a
/// zone of 30 MiB of which 20 are used.
class BackupDisk : public BackupTest {
protected:
  BackupDisk() {
    Machine.AddDisk(1, 100 * MiB)
        .Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 10 * MiB})
        .Volume({.Label = u"Data", .Size = 20 * MiB, .Free = 5 * MiB});
    Machine.AddDisk(2, 100 * MiB)
        .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
        .Free(40 * MiB)
        .Volume({.FileSystem = u"FS_FAT32",
                 .Label = u"HALVANE SZ",
                 .Size = 30 * MiB,
                 .Free = 10 * MiB});
    Disks.SetMachine(Machine);
  }

  static inline const std::string BackUp = "backup disk --loc=/vault --arc=daily ";
  /// Where --hsz_behavior has its effect.
  static inline const std::string ToZone = "backup disk --loc=velt:/hsz --arc=daily ";

  Fake::DiskLayout Machine;
  Fake::DiskManager Disks{Service, Tree, Model};
};

TEST_F(BackupDisk, BacksUpTheDisksAndVolumesThatTheUserNames) {
  ASSERT_THAT(Halvcmd(BackUp + "--disk=1 --volume=2-1,vol-1-1"), Succeeded());

  const auto plan = GetPlan(Work);
  ASSERT_THAT(plan.Target.Inclusions, SizeIs(3));
  EXPECT_EQ(plan.Target.Inclusions[0].Key, ItemKey(u"disk-1", "mms::disk::disk"));
  EXPECT_EQ(plan.Target.Inclusions[1].Key, ItemKey(u"vol-1-1", "mms::disk::volume"));
  EXPECT_EQ(plan.Target.Inclusions[2].Key, ItemKey(u"vol-2-1", "mms::disk::volume"));
  EXPECT_FALSE(plan.Target.Inclusions[0].Options);
  EXPECT_EQ(plan.Target.Options.ProtectionSetAccessType, 2u);

  // A disk's number and a volume's name are of the numbering that `list disks` shows, and found
  // in the machine's layout; the disk manager reads a volume's pattern only where it is no name of
  // ours, and is asked for a disk's number so that the layout, which no key holds, is held to it.
  std::vector<std::u16string> disks;
  for (const auto& [view, pattern, found] : Service.GetCalls(DiskManager::FindSourceDisksByPattern))
    disks.push_back(pattern);
  EXPECT_THAT(disks, ElementsAre(u"1"));
  std::vector<std::u16string> volumes;
  for (const auto& [view, pattern, found] :
       Service.GetCalls(DiskManager::FindSourceSpacesByPattern)) {
    volumes.push_back(pattern);
    // The backup's disks are the machine's own.
    EXPECT_EQ(SerializeToUnit(*view->Source), SerializeToUnit(*view->Target));
  }
  EXPECT_THAT(volumes, ElementsAre(u"vol-1-1"));

  const Gtob::Dto::SpecificProtectionParameters specific(
      Por::Unit(*plan.Options.SpecificParameters));
  EXPECT_EQ(specific.GetBackupType(), u"gct::disks");
  EXPECT_FALSE(specific.HasInclusionRules());
  EXPECT_FALSE(specific.HasDiskLevelOptions());
}

TEST_F(BackupDisk, TakesVolumesByTheirPlacesWhenToldTo) {
  // Disk 2's volumes are E (1) and the zone (3), with free space between them.
  Machine.AddDisk(3, 100 * MiB).Volume({.Number = 4, .Label = u"four", .Size = 20 * MiB});
  Disks.SetMachine(Machine);
  ASSERT_THAT(Halvcmd(BackUp + "--volume=3-1 --oss_numbers=false"), Succeeded());
  EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(u"vol-3-4"));
  EXPECT_THAT(Halvcmd(BackUp + "--volume=3-1"), FailedWith(0x151001E, "No volume is '3-1'."));
  EXPECT_THAT(Service.GetCalls(DiskManager::FindSourceSpacesByPattern), IsEmpty());
}

TEST_F(BackupDisk, WritesTheSettingsOfEveryOption) {
  ASSERT_THAT(
      Halvcmd(BackUp + "--disk=2 --fast=off --raw --express=false --include_hsz "
                       "--multi_volume_snapshot=false --archive_format=12 --forensic=kernel "
                       "--running_processes_snapshot=true"),
      Succeeded());
  const auto plan = GetPlan(Work);

  ConfigurationManagement::BackupConfiguration expected;
  expected.IncrementalBackup.FastBackup = false;
  expected.IncrementalBackup.CbtUsage = 2;
  expected.DiskBackup.SectorBySector = true;
  expected.DiskBackup.ForensicData = {.DumpType = ConfigurationManagement::DumpTypes::Kernel,
                                      .AddRunningProcessesSnapshot = true};
  expected.Volumes.UseMultiVolumeSnapshot = false;
  expected.ArchiveFormat = ConfigurationManagement::ArchiveFormats::Version12;
  EXPECT_EQ(SerializeToUnit(plan.Options.BackupOptions), SerializeToUnit(expected));

  const Gtob::Dto::SpecificProtectionParameters specific(
      Por::Unit(*plan.Options.SpecificParameters));
  EXPECT_EQ(specific.GetBackupType(), u"gct::disks");
  EXPECT_EQ(specific.GetDiskLevelOptions(), Gtob::Dto::DiskBackupOptions{});
  EXPECT_FALSE(specific.HasInclusionRules());
  EXPECT_THAT(GetIncluded(plan), ElementsAre(u"disk-2"));
}

TEST_F(BackupDisk, BacksUpTheWholeMachineByRuleWithoutDisksOrVolumes) {
  const std::pair<std::string, std::u16string> cases[] = {{"", u"[Fixed Volumes]"},
                                                          {"--forensic=raw", u"[Fixed Disks]"}};
  for (const auto& [options, rule] : cases) {
    ASSERT_THAT(Halvcmd(BackUp + options), Succeeded());
    const auto plan = GetPlan(Work);
    ASSERT_THAT(plan.Target.Inclusions, SizeIs(1));
    EXPECT_EQ(plan.Target.Inclusions[0].Key,
              ItemKey(u"D15C0000-AAAA-BBBB-CCCC-000000000001", "mms::root"));
    Por::Unit rules = Por::Composite();
    rules.Set("GenericRules.Rules", Por::Array{Por::Unit(rule)});
    rules.Set("GenericRules.RulesType", 1u);
    EXPECT_EQ(*plan.Target.Inclusions[0].Options, rules);

    const Gtob::Dto::SpecificProtectionParameters specific(
        Por::Unit(*plan.Options.SpecificParameters));
    EXPECT_EQ(specific.GetInclusionRules(),
              (Gtob::Dto::CentralizedProtectionRules{.RulesType = 1, .Rules = {rule}}));
  }
  EXPECT_THAT(Service.GetMessages(DiskManager::GetView), IsEmpty());
}

TEST_F(BackupDisk, FailsWhenTheMachineCannotTellItsIdentifier) {
  Model.Answer([](const Dml::ViewSpec& spec) -> std::optional<Fake::DataModel::Script> {
    if (spec.Pattern && spec.Pattern->HasTraitWithValue("Is", u"MachineManagement::ThisMachine"))
      throw Common::Error(0x40014, u"No report.");
    return std::nullopt;
  });
  EXPECT_THAT(Halvcmd(BackUp), FailedWith(0x40014, "No report."));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupDisk, BacksUpNoMachineThatTheReportDescribesTwice) {
  // Even a second row of the same id leaves unknown which record the service means.
  Por::Unit twin = Por::Composite{{"ID", Fake::DiskManager::MachineId}};
  Model.Add(std::move(twin.AddTrait("Is", u"MachineManagement::ThisMachine")));

  EXPECT_THAT(Halvcmd(BackUp),
              FailedWith(0x1512071,
                         "The service describes the machine that it runs on more than "
                         "once, as D15C0000-AAAA-BBBB-CCCC-000000000001, "
                         "D15C0000-AAAA-BBBB-CCCC-000000000001"));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupDisk, NamesTheApplicationsAndWhetherTheirErrorsCount) {
  const std::pair<std::string, bool> cases[] = {
      {"--application_aware --ignore_app_errors --applications=mssql,ad", true},
      {"--application_aware --ignore_app_errors=off --applications=mssql,ad", false}};
  for (const auto& [options, ignored] : cases) {
    ASSERT_THAT(Halvcmd(BackUp + options), Succeeded());
    const Gtob::Dto::ApplicationProtectionParameters specific(
        Por::Unit(*GetPlan(Work).Options.SpecificParameters));
    EXPECT_EQ(specific.GetApplications(),
              (std::vector<std::string>{"BC3DA61F-A909-4A22-852E-81B3D92A4B94",
                                        "017131FD-ABB7-4B39-8C5A-6F0A8EB70966"}));
    EXPECT_EQ(specific.GetIgnoreApplicationBackupErrors(), ignored) << options;
    EXPECT_EQ(specific.GetBackupType(), u"gct::disks");
    EXPECT_EQ(specific.GetInclusionRules().Rules, Texts{u"[Fixed Volumes]"});
  }
}

TEST_F(BackupDisk, RefusesWhatItCannotSelectAndSendsNothing) {
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"--disk=7", 0x1510021, "No disk has the number 7."},
      {"--disk=disk-7", 0x1512034, "Cannot resolve pattern 'disk-7': According to the media's"},
      {"--disk=1 --volume=Z", 0x1512018, "Failed to get a disk for a volume with parameters 'Z'."},
      {"--volume=2-9", 0x151001E, "No volume is '2-9'."},
      {"--volume=vol-9-*", 0x1512034, "Cannot resolve pattern 'vol-9-*'"},
      {"--raw --application_aware", 0x1510019,
       "Parameters 'application_aware' and 'raw' are mutually exclusive."},
      {"--running_processes_snapshot=false", 0x1512010, "Parameter 'forensic' is not defined."},
      {"--ignore_app_errors", 0x1510050, "ignore_app_errors"},
      {"--applications=ad", 0x1510050, "applications"},
      {"--application_aware --applications=SQL", 0x1512035, "Unknown application 'SQL'."},
  };
  for (const auto& [options, code, text] : cases) {
    EXPECT_THAT(Halvcmd(BackUp + options), FailedWith(code, text)) << options;
    EXPECT_THAT(Work.GetMessages(), IsEmpty()) << options;
  }
}

TEST_F(BackupDisk, EndsWithTheRefusalOfTheDiskManager) {
  Service.Fail(DiskManager::FindSourceSpacesByPattern, Common::Error(0x40011, u"Bad pattern."));
  auto run = Halvcmd(BackUp + "--volume=vol-*");
  EXPECT_THAT(run, FailedWith(0x1510019,
                              "Cannot recognize the value of the source identifier "
                              "'--volume'. Ensure that it is specified correctly"));
  EXPECT_THAT(run, FailedWith(0x40011, "Bad pattern."));

  Service.Fail(DiskManager::GetView, 0x40012);
  EXPECT_THAT(Halvcmd(BackUp + "--disk=1"), FailedWith(0x40012));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

// The activities that a backup follows, its message's and the runs of the tasks that grow the zone
// around it, are held to what it sent, as every activity that a command starts is: the activity of
// another plan's backup, one that shows no argument, or the run of another task, is no outcome of
// this backup.
TEST_F(BackupDisk, RefusesAnActivityOfAnotherPlanOrARunOfAnotherTask) {
  constexpr Common::Guid OtherPlan = Common::MakeGuid("0BE00000-0000-0000-0000-000000000007");
  constexpr Common::Guid OtherTask = Common::MakeGuid("0BE00000-0000-0000-0000-000000000009");
  const std::string growing = ToZone + "--volume=C --hsz_behavior=adjust_size";
  const std::string otherWork =
      "whose work has another argument than the one that this command sent";
  const std::string noWork = "which does not show the argument of its work";
  const struct {
    std::string Line;
    std::function<void(Por::Unit& row)> Change;
    std::string Says;
  } cases[] = {
      {BackUp + "--disk=1",
       [&](Por::Unit& row) { row.Set("Details.Argument.ProtectionPlanData.ID", OtherPlan); },
       otherWork},
      {BackUp + "--disk=1",
       [](Por::Unit& row) { row.GetProperty("Details").DeleteProperty("Argument"); }, noWork},
      // The zone is grown by a task's run first, and then the backup's message is sent.
      {growing,
       [&](Por::Unit& row) { row.Set("Details.Argument.ProtectionPlanData.ID", OtherPlan); },
       otherWork},
  };
  // How many activities the lines have started.
  const auto started = std::make_shared<std::atomic<std::size_t>>(0);
  for (const auto& [line, change, says] : cases) {
    SCOPED_TRACE(line + ": " + says);
    Work.OnEach([&, started](Fake::Activity& activity) {
      ++*started;
      activity.Change([&](Por::Unit& row) {
        if (!row.GetOptional<Common::Guid>("Details.TaskId"))
          change(row);
      });
      activity.Succeed();
    });
    const auto run = Halvcmd(line);
    // The outcome is unknown: the work asked for may be running under another id.
    EXPECT_THAT(run, FailedWith(0x1520022));
    EXPECT_THAT(run, FailedWith(0x1520025, says));
    // The zone's growth, which ended well, is told as a step, and nothing after it.
    EXPECT_THAT(run.Out, MatchesRegex(line == growing ? "\nTotal time: ..:..:..\n" : ""));
  }

  // The run that grows the zone, the first activity of the line, turns into a run of another task
  // on the way, or into one of no task.
  Work.NeverEnd();
  auto process = Start(growing);
  Fake::Activity grow = Work.AwaitFollowed(*started + 1);
  grow.Change([&](Por::Unit& row) { row.Set("Details.TaskId", OtherTask); });
  grow.Succeed();
  const auto run = process.Wait();
  EXPECT_THAT(run, FailedWith(0x1520025, "Asked for the runs of task "));
  EXPECT_THAT(run, FailedWith(0x1520025, ", the service shows activity " +
                                             Common::GuidToString(grow.GetId()) +
                                             " of task 0BE00000-0000-0000-0000-000000000009."));
  EXPECT_THAT(run.Out, Not(HasSubstr("Total time")));

  auto untold = Start(growing);
  Fake::Activity runOfNone = Work.AwaitFollowed(*started + 2);
  runOfNone.Change([](Por::Unit& row) { row.GetProperty("Details").DeleteProperty("TaskId"); });
  runOfNone.Succeed();
  const auto lost = untold.Wait();
  EXPECT_THAT(lost, FailedWith(0x1520025, "The service names activity " +
                                              Common::GuidToString(runOfNone.GetId()) +
                                              " as the run of task "));
  EXPECT_THAT(lost, FailedWith(0x1520025, ", but the activity names no task"));
  EXPECT_THAT(lost.Out, Not(HasSubstr("Total time")));
}

TEST_F(BackupDisk, RefusesADiskOrVolumeThatAPatternMatchesTwice) {
  const auto disk = std::make_shared<Disk>(Disk{.ID = 1, .Strid = u"disk-1"});
  Service.Handle(DiskManager::FindSourceDisksByPattern,
                 [disk](const auto&, const auto&, auto& disks) {
                   disks = {disk, disk};
                 });
  const auto space = std::make_shared<Space>(
      Space{.ID = 7, .SpaceVolume = std::make_shared<Volume>(Volume{.Strid = u"vol-1-1"})});
  Service.Handle(DiskManager::FindSourceSpacesByPattern,
                 [space](const auto&, const auto&, auto& spaces) {
                   spaces = {space, space};
                 });

  EXPECT_THAT(Halvcmd(BackUp + "--disk=disk-*"),
              FailedWith(0x1512071,
                         "Asked for what 'disk-*' names, the disk manager answered with the "
                         "item 1 (disk-1) twice. Nothing was done."));
  EXPECT_THAT(Halvcmd(BackUp + "--volume=vol-*"),
              FailedWith(0x1512071, "the item 7 (vol-1-1) twice"));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

/// A pattern typed with a secret's name inside is quoted as the line shows it where the disk
/// manager's answer to it is refused.
TEST_F(BackupDisk, QuotesAPatternWhoseAnswerItRefusesAsTheLineShowsIt) {
  const auto disk = std::make_shared<Disk>(Disk{.ID = 1, .Strid = u"disk-1"});
  Service.Handle(DiskManager::FindSourceDisksByPattern,
                 [disk](const auto&, const auto&, auto& disks) {
                   disks = {disk, disk};
                 });
  Service.Handle(DiskManager::FindSourceSpacesByPattern,
                 [](const auto&, const auto&, auto& spaces) {
                   spaces = {std::make_shared<Space>(Space{.ID = 77})};
                 });
  const std::string asked = "Asked for what 'x--password=*' names, the disk manager answered with ";
  const struct {
    std::string Option, Text;
  } cases[] = {
      {"--disk=x--password=Qz8pw7", asked + "the item 1 (disk-1) twice. Nothing was done."},
      {"--volume=x--password=Qz8pw7",
       asked + "free space in space 77, where its view holds no space. Nothing was done."},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Option);
    const RunResult run = Halvcmd(BackUp + each.Option);
    EXPECT_THAT(run, FailedWith(0x1512071, each.Text));
    EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("Qz8pw7")));
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupDisk, FindsADiskNumberInTheMachinesLayoutAndHoldsTheDiskManagersAnswerToIt) {
  ASSERT_THAT(Halvcmd(BackUp + "--disk=1"), Succeeded());
  EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(u"disk-1"));

  // Disk 1 under another strid than the layout's disk 1, or disk 2, whatever it is asked for.
  for (const Disk& other : {Disk{.ID = 1, .NtNumber = 1, .Strid = u"disk-9"},
                            Disk{.ID = 2, .NtNumber = 2, .Strid = u"disk-2"}}) {
    const auto answered = std::make_shared<Disk>(other);
    Service.Handle(DiskManager::FindSourceDisksByPattern,
                   [answered](const auto&, const auto&, auto& disks) { disks = {answered}; });
    EXPECT_THAT(Halvcmd(BackUp + "--disk=1"),
                FailedWith(0x1512071,
                           "Asked for what '1' names, disk 1, the disk manager answered "
                           "with disk " +
                               std::to_string(other.NtNumber)));
  }
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));

  // A pattern that no number is: the disk manager alone reads it.
  ASSERT_THAT(Halvcmd(BackUp + "--disk=disk-2"), Succeeded());
  EXPECT_EQ(std::get<1>(Service.GetCalls(DiskManager::FindSourceDisksByPattern).back()), u"disk-2");
}

TEST_F(BackupDisk, RefusesAViewWithoutTheMachinesDisks) {
  Service.Handle(DiskManager::GetView,
                 [](std::shared_ptr<View>& view, const auto&) { view = std::make_shared<View>(); });
  EXPECT_THAT(Halvcmd(BackUp + "--disk=1"),
              FailedWith(0xB90401, "The reply of the service cannot be read."));
  Service.Handle(DiskManager::GetView,
                 [](std::shared_ptr<View>& view, const auto&) { view = nullptr; });
  EXPECT_THAT(Halvcmd(BackUp + "--disk=1"), FailedWith(0xB90401));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupDisk, FailsWhenNoneOfTheNamedItemsIsThere) {
  // The free space that lies after E on disk 2, which holds nothing to back up.
  Service.Handle(DiskManager::FindSourceSpacesByPattern,
                 [](const auto& view, const auto&, std::vector<std::shared_ptr<Space>>& spaces) {
                   spaces.push_back(view->Source->Groups.at(1)->Spaces.at(1));
                 });
  EXPECT_THAT(Halvcmd(BackUp + "--volume=vol-3"),
              FailedWith(0x1512014, "Failed to resolve item 'vol-3'."));

  // A disk that the machine's view does not hold is none of its disks, whatever the pattern.
  Service.Handle(DiskManager::FindSourceDisksByPattern,
                 [](const auto&, const auto&, std::vector<std::shared_ptr<Disk>>& disks) {
                   disks = {std::make_shared<Disk>(Disk{.NtNumber = 1, .Strid = u"elsewhere"})};
                 });
  EXPECT_THAT(Halvcmd(BackUp + "--disk=disk-1"),
              FailedWith(0x1512071,
                         "Asked for what 'disk-1' names, disk 1, the disk manager "
                         "answered with disk 1 (ID 0, elsewhere). Nothing was done."));
  EXPECT_THAT(Halvcmd(BackUp + "--disk=disk-*"),
              FailedWith(0x1512071,
                         "Asked for what 'disk-*' names, the disk manager answered "
                         "with disk 1 (ID 0, elsewhere), where its view holds no "
                         "disk. Nothing was done."));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupDisk, LeavesTheZoneAloneUnlessTheBackupGoesThereAndAsksForIt) {
  for (const std::string options :
       {"--volume=C", "--volume=C --hsz_behavior=Adjust_Size",
        // A backup to another place would take room from the volumes for nothing.
        "--volume=C --hsz_behavior=adjust_size"}) {
    const std::size_t before = Service.GetMessages().size();
    ASSERT_THAT(Halvcmd(BackUp + options), Succeeded()) << options;
    EXPECT_THAT(ListZoneAndBackupCalls(Service, before), ElementsAre("GetView", "Process"))
        << options;
  }
  const std::size_t before = Service.GetMessages().size();
  EXPECT_THAT(Halvcmd(BackUp + "--volume=C --hsz_behavior="),
              FailedWith(0x1510042, "Value of parameter 'hsz_behavior' is empty."));
  EXPECT_EQ(Service.GetMessages().size(), before);
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(BackupDisk, GrowsTheZoneByWhatTheSelectionUses) {
  Fake::DiskLayout roomy;
  roomy.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 10 * MiB})
      .Volume({.Letter = u"D", .Size = 20 * MiB, .Free = 5 * MiB});
  roomy.AddDisk(2, 400 * MiB)
      .Volume({.Letter = u"E", .Size = 20 * MiB, .Free = 10 * MiB})
      .Free(200 * MiB)
      .Volume(
          {.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 30 * MiB, .Free = 10 * MiB});
  Disks.SetMachine(roomy);

  // The zone holds 20 MiB and has 10 free.
  const std::pair<std::string, std::uint64_t> cases[] = {
      {"--volume=E", 0},                  // E uses exactly what is free
      {"--volume=C", 50 * MiB},           // 20 + 30
      {"--volume=C,D", 65 * MiB},         // 20 + 30 + 15
      {"--disk=1 --volume=C", 95 * MiB},  // the disk, and C once more
      {"--disk=2", 50 * MiB},             // E and what the zone itself holds
  };
  for (const auto& [options, grown] : cases) {
    const std::size_t before = Work.GetTasks().size();
    ASSERT_THAT(Halvcmd(ToZone + options + " --hsz_behavior=adjust_size"), Succeeded()) << options;
    const auto tasks = Work.GetTasks();
    ASSERT_EQ(tasks.size() == before, grown == 0) << options;
    if (grown != 0) {
      EXPECT_EQ(tasks[before].Name, u"Increase Halvane Secure Zone task (halvcmd)") << options;
      EXPECT_EQ(GetZoneSize(tasks[before]), grown) << options;
    }
  }
}

// A backup that is to grow the zone it goes to, on a machine that shows no zone, or a zone that no
// zone can be, is refused before it is sent: told done, it would have gone into a zone too small
// for it, or into none. A label of another letter case is no zone's.
TEST_F(BackupDisk, RefusesToGrowAZoneThatTheMachineDoesNotShow) {
  const auto zoneOf = [](Fake::VolumeSpec zone) {
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB)
        .Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 10 * MiB})
        .Volume({.Label = u"Data", .Size = 20 * MiB, .Free = 5 * MiB});
    if (zone.Size != 0)
      machine.AddDisk(2, 100 * MiB).Free(40 * MiB).Volume(zone);
    return machine;
  };
  Fake::DiskLayout dynamic = zoneOf({});
  dynamic.AddDynamicGroup({3, 4}).Volume(
      {.FileSystem = u"FS_EXT4", .Label = u"HALVANE SZ", .Size = 80 * MiB},
      {{3, 40 * MiB}, {4, 40 * MiB}});
  const std::string notFound = "Error 0x1512019: Halvane Secure Zone cannot be found.";
  const struct {
    const char* Name;
    Fake::DiskLayout Machine;
    std::string Refusal;
  } cases[] = {
      {"no zone", zoneOf({}), notFound},
      {"small letters",
       zoneOf({.FileSystem = u"FS_FAT32", .Label = u"halvane sz", .Size = 8 * MiB}), notFound},
      {"ext4", zoneOf({.FileSystem = u"FS_EXT4", .Label = u"HALVANE SZ", .Size = 8 * MiB}),
       "Error 0x952721: Disk Manager gives the label 'HALVANE SZ', by which Secure Zone is known, "
       "to the volume 'vol-2-1' (space 107), which holds a file system of the kind 'FS_EXT4'"},
      {"dynamic", dynamic,
       "Error 0x952721: Disk Manager gives the label 'HALVANE SZ', by which Secure Zone is known, "
       "to the volume 'dyn-1' (space 106), which lies in a group of the scheme 'PS_DYNAMIC'"},
  };
  for (const auto& [name, machine, refusal] : cases) {
    SCOPED_TRACE(name);
    Disks.SetMachine(machine);
    const std::size_t from = Service.GetMessages().size();
    const auto run =
        Halvcmd("backup disk --loc=velt:/hsz --arc=sys --volume=1-2 --hsz_behavior=adjust_size");
    EXPECT_EQ(run.Status, 1);
    EXPECT_THAT(run.Err, HasSubstr(refusal));
    EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
    EXPECT_THAT(ListZoneAndBackupCalls(Service, from), Not(testing::Contains("Process")));
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  // Without the growth, nothing reads the zone.
  ASSERT_THAT(Halvcmd("backup disk --loc=velt:/hsz --arc=sys --volume=1-2"), Succeeded());
}

/// Disk 2 has E (20 MiB used of 60), F (full), 20 MiB of free space and a zone of 60 MiB that
/// holds 50.
class BackupToZone : public BackupDisk {
protected:
  BackupToZone() { Disks.SetMachine(MakeMachine(60, 60, 50)); }

  /// Disk 1 as in BackupDisk; on disk 2 E, F and the zone, of these sizes in MiB, E using 20 and F
  /// full, with what they leave of the first 160 MiB as free space in front of the zone.
  static Fake::DiskLayout MakeMachine(std::uint64_t e, std::uint64_t zone,
                                      std::uint64_t zoneHolds) {
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB)
        .Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 10 * MiB})
        .Volume({.Label = u"Data", .Size = 20 * MiB, .Free = 5 * MiB});
    machine.AddDisk(2, 200 * MiB)
        .Volume({.Letter = u"E", .Size = e * MiB, .Free = (e - 20) * MiB})
        .Volume({.Letter = u"F", .Size = 20 * MiB})
        .Free((140 - e - zone) * MiB)
        .Volume({.FileSystem = u"FS_FAT32",
                 .Label = u"HALVANE SZ",
                 .Size = zone * MiB,
                 .Free = (zone - zoneHolds) * MiB});
    return machine;
  }

  /// The machine becomes MakeMachine(e, zone, zoneHolds) when the backup runs: the fake carries
  /// out no task, and so this is the layout that the growth has made.
  void GrowWhenTheBackupRuns(std::uint64_t e, std::uint64_t zone, std::uint64_t zoneHolds) {
    Work.On(BackupCommandId, [this, grown = MakeMachine(e, zone, zoneHolds)](Fake::Activity& run) {
      Disks.SetMachine(grown);
      run.Succeed();
    });
  }

  static constexpr Common::Guid BackupCommandId =
      Common::MakeGuid("D332948D-A7A9-4E07-B76C-253DCF6E17FB");

  /// The volumes of disk 2 in the view that the task carries out, zone included.
  static std::vector<std::uint64_t> ListSizes(const TaskManagement::Task& task) {
    const auto [view] = Fake::Decode(DiskManager::Perform, task.Script.get());
    std::vector<std::uint64_t> sizes;
    for (const auto& space : view->Target->Groups.at(1)->Spaces) {
      if (space->SpaceVolume)
        sizes.push_back(space->Size / MiB);
    }
    return sizes;
  }
};

TEST_F(BackupToZone, GrowsTheZoneBeforeTheBackupAndShrinksItAfterwards) {
  GrowWhenTheBackupRuns(60, 80, 50);
  ASSERT_THAT(Halvcmd(ToZone + "--volume=C --hsz_behavior=adjust_size"), Succeeded());

  EXPECT_THAT(ListZoneAndBackupCalls(Service),
              ElementsAre("GetView", "GetView", "Deploy", "RunNow", "GetView", "Process", "GetView",
                          "Deploy", "RunNow"));
  const auto tasks = Work.GetTasks();
  ASSERT_THAT(tasks, SizeIs(2));
  EXPECT_EQ(tasks[0].Name, u"Increase Halvane Secure Zone task (halvcmd)");
  EXPECT_EQ(tasks[0].Category, "Halvcmd hsz task");
  EXPECT_EQ(tasks[0].Description, u"Task for Halvane Secure Zone increasing command.");
  EXPECT_EQ(tasks[1].Name, u"Decrease Halvane Secure Zone task (halvcmd)");
  EXPECT_EQ(tasks[1].Category, "Halvcmd hsz task");
  EXPECT_EQ(tasks[1].Description, u"Task for Halvane Secure Zone decreasing command.");
  for (const auto& task : tasks) {
    EXPECT_EQ(task.Attributes, (std::map<std::u16string, std::u16string>{{u"Autodeletion", u""}}));
    EXPECT_EQ(task.StartAs, AccessManagement::Logon{});
    EXPECT_THAT(dynamic_cast<const Binding::RequestScript&>(*task.Script).GetCall().Properties,
                IsEmpty());
  }
  // C uses 30 MiB, and the zone 50: the free space in front of it is enough. The backup writes
  // nothing, and so no volume gave room: the zone shrinks to the 50 MiB that it holds, and what it
  // frees is free again.
  EXPECT_THAT(ListSizes(tasks[0]), ElementsAre(60u, 20u, 80u));
  EXPECT_THAT(ListSizes(tasks[1]), ElementsAre(60u, 20u, 50u));
  const auto runs = Service.GetCalls(TaskManagement::TaskManager::RunNow);
  EXPECT_EQ(runs, (std::vector{std::tuple(tasks[0].ID, false), std::tuple(tasks[1].ID, false)}));
  EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(u"vol-1-1"));
}

// The zone is one vault by each of its names, and grows for a backup to it by any of them; a name
// one past those is another vault, for which the zone is left alone.
TEST_F(BackupToZone, GrowsTheZoneForABackupToItByEachOfItsNames) {
  for (const std::string zone :
       {"velt:/hsz", "velt:///hsz", "velt:hsz", "VELT:/hsz", "velt:hsz/", "velt:/./hsz", "hsz",
        "hsz/", "./hsz", "hvfs:/local?velt:/hsz", "hvfs:/local?velt:hsz/"}) {
    const std::size_t before = Work.GetTasks().size();
    ASSERT_THAT(Halvcmd("backup disk --loc='" + zone +
                        "' --arc=daily --volume=C "
                        "--hsz_behavior=adjust_size"),
                Succeeded())
        << zone;
    const auto tasks = Work.GetTasks();
    ASSERT_EQ(tasks.size(), before + 2) << zone;
    EXPECT_EQ(tasks[before].Name, u"Increase Halvane Secure Zone task (halvcmd)") << zone;
    // 50 MiB held and C's 30.
    EXPECT_EQ(GetZoneSize(tasks[before]), 80 * MiB) << zone;
    EXPECT_EQ(tasks[before + 1].Name, u"Decrease Halvane Secure Zone task (halvcmd)") << zone;
  }
  for (const std::string other : {"/hsz", "hsz2", "velt:/HSZ", "velt:/hsz2", "hvfs:/local?hsz"}) {
    const std::size_t before = Work.GetTasks().size();
    ASSERT_THAT(Halvcmd("backup disk --loc='" + other +
                        "' --arc=daily --volume=C "
                        "--hsz_behavior=adjust_size"),
                Succeeded())
        << other;
    EXPECT_EQ(Work.GetTasks().size(), before) << other;
  }
}

// Ctrl-C while the growth of the zone is read or planned, which the service never answers: no
// task has been sent, nor the backup, and the command says so rather than that its work may still
// be running.
TEST_F(BackupToZone, SaysThatTheZoneIsAsItWasWhenInterruptedBeforeItGrows) {
  const std::pair<Fake::MethodKey, std::size_t> reads[] = {
      // The disks that the backup takes, then the layout that the growth plans on.
      {DiskManager::GetView, 0},
      {DiskManager::GetView, 1},
      {DiskManager::Apply, 0},
  };
  for (const auto& [read, passing] : reads) {
    SCOPED_TRACE(passing);
    const auto run = InterruptAt(read, passing, ToZone + "--volume=C --hsz_behavior=adjust_size");
    EXPECT_EQ(run.Status, -SIGINT);
    EXPECT_THAT(run.Err, HasSubstr("error 0x15120a0: Interrupted while the service was asked what "
                                   "the growth of Halvane Secure Zone needs, before its task was "
                                   "sent: the zone is as it was, and no backup was started."));
    EXPECT_THAT(run.Err, Not(HasSubstr("may still be running")));
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupToZone, GivesTheVolumesBackWhatTheyGaveTheZone) {
  // The disk uses 45 MiB: the 20 free in front of the zone fall 15 short, which E gives.
  GrowWhenTheBackupRuns(45, 95, 80);
  ASSERT_THAT(Halvcmd(ToZone + "--disk=1 --hsz_behavior=adjust_size"), Succeeded());
  const auto tasks = Work.GetTasks();
  ASSERT_THAT(tasks, SizeIs(2));
  EXPECT_THAT(ListSizes(tasks[0]), ElementsAre(45u, 20u, 95u));
  // The backup has written 30 MiB: the zone frees 15, which E gets back.
  EXPECT_THAT(ListSizes(tasks[1]), ElementsAre(60u, 20u, 80u));
}

TEST_F(BackupToZone, StopsAGrowthThatTheDiskManagerLeavesWithoutAnEndBeforeTheBackup) {
  // E gives 15 MiB, as above, and F is to move over them; but each answer leaves the last sector
  // of each stretch of free room in a free space of its own, right in front of F once it has moved
  // over the one before: taken a sector at a time, F's move would never end. The growth stops
  // there, nothing is deployed, and no backup is made.
  Disks.AnswerLeavingAtEachStretchEnd(512);
  const auto run = Halvcmd(ToZone + "--disk=1 --hsz_behavior=adjust_size");
  EXPECT_THAT(run, FailedWith(0x952730, "answered revision 1 of the volume 'vol-2-2' (space "));
  EXPECT_THAT(run, FailedWith(0x952730, "The plan stops there, and nothing of it is carried out."));
  EXPECT_THAT(Service.GetCalls(DiskManager::Apply), SizeIs(2));
  EXPECT_THAT(ListZoneAndBackupCalls(Service), ElementsAre("GetView", "GetView"));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(BackupToZone, WaitsForTheZoneEvenWithAsyncAndLeavesItGrown) {
  const auto run = Halvcmd(ToZone + "--volume=C,1-2 --hsz_behavior=adjust_size --async");
  ASSERT_THAT(run, Succeeded());
  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  EXPECT_EQ(GetZoneSize(Work.GetTasks()[0]), 95 * MiB);
  EXPECT_THAT(ListZoneAndBackupCalls(Service),
              ElementsAre("GetView", "GetView", "Deploy", "RunNow", "GetView", "Process"));
  // The zone's activity has been followed to its end; the backup's is left to the user, and its id
  // is all that the command prints.
  EXPECT_EQ(run.Out, "AC000000-0000-0000-0000-000000000002\n");
}

TEST_F(BackupToZone, ShrinksTheZoneAfterwardsEvenWhenItHadRoom) {
  // The whole machine matches no disk or volume: nothing to grow for.
  ASSERT_THAT(Halvcmd(ToZone + "--hsz_behavior=adjust_size"), Succeeded());
  EXPECT_THAT(ListZoneAndBackupCalls(Service),
              ElementsAre("GetView", "Process", "GetView", "Deploy", "RunNow"));
  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  EXPECT_EQ(Work.GetTasks()[0].Name, u"Decrease Halvane Secure Zone task (halvcmd)");
  EXPECT_THAT(ListSizes(Work.GetTasks()[0]), ElementsAre(60u, 20u, 50u));
}

TEST_F(BackupToZone, GivesBackWhatEachVolumeGaveAndNoMore) {
  // D uses 100 MiB. On disk 2, C (30 of its 60 MiB used), 30 MiB free, an empty zone of 50 and,
  // but in the second case, H behind it: the zone grows to 100 over the 30 free and 20 of C.
  const auto makeMachine = [](std::uint64_t c, std::uint64_t free, std::uint64_t zone, bool h) {
    Fake::DiskLayout machine;
    machine.AddDisk(1, 200 * MiB).Volume({.Letter = u"D", .Size = 150 * MiB, .Free = 50 * MiB});
    Fake::DiskLayout::Group disk = machine.AddDisk(2, 250 * MiB);
    disk.Volume({.Letter = u"C", .Size = c * MiB, .Free = (c - 30) * MiB})
        .Free(free * MiB)
        .Volume({.FileSystem = u"FS_FAT32",
                 .Label = u"HALVANE SZ",
                 .Size = zone * MiB,
                 .Free = zone * MiB});
    if (h)
      disk.Volume({.Letter = u"H", .Size = 20 * MiB, .Free = 10 * MiB});
    return machine;
  };
  /// Where each volume of disk 2 begins, and its size, in MiB.
  using Placed = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  const auto place = [](const TaskManagement::Task& task) {
    const auto [view] = Fake::Decode(DiskManager::Perform, task.Script.get());
    Placed placed;
    for (const auto& space : view->Target->Groups.at(1)->Spaces) {
      if (space->SpaceVolume)
        placed.emplace_back(space->SubDisks.at(0)->Start / MiB, space->Size / MiB);
    }
    return placed;
  };
  for (const bool h : {true, false}) {
    SCOPED_TRACE(h ? "H behind the zone" : "the zone last on its disk");
    Disks.SetMachine(makeMachine(60, 30, 50, h));
    Work.On(BackupCommandId, [this, grown = makeMachine(40, 0, 100, h)](Fake::Activity& run) {
      Disks.SetMachine(grown);
      run.Succeed();
    });
    const std::size_t before = Work.GetTasks().size();
    ASSERT_THAT(Halvcmd(ToZone + "--volume=D --hsz_behavior=adjust_size"), Succeeded());
    const auto tasks = Work.GetTasks();
    ASSERT_THAT(tasks, SizeIs(before + 2));
    Placed grown{{1, 40}, {41, 100}};
    // C gets its 20 MiB back, the 30 that were free are free again, and H stays where it is.
    Placed shrunk{{1, 60}, {91, 50}};
    if (h) {
      grown.emplace_back(141, 20);
      shrunk.emplace_back(141, 20);
    }
    EXPECT_EQ(place(tasks[before]), grown);
    EXPECT_EQ(place(tasks[before + 1]), shrunk);
  }
}

TEST_F(BackupToZone, NeverShrinksAnEmptyZoneBelowTheLeastSizeOfAZone) {
  Fake::DiskLayout empty;
  empty.AddDisk(1, 200 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB, .Free = 10 * MiB})
      .Volume(
          {.FileSystem = u"FS_FAT32", .Label = u"HALVANE SZ", .Size = 80 * MiB, .Free = 80 * MiB});
  Disks.SetMachine(empty);
  ASSERT_THAT(Halvcmd(ToZone + "--volume=C --hsz_behavior=adjust_size"), Succeeded());
  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  EXPECT_EQ(GetZoneSize(Work.GetTasks()[0]), 50 * MiB);
}

TEST_F(BackupToZone, SendsNoBackupWhenTheZoneCannotGrow) {
  Work.FailEach(Common::Error(0x40004, u"The disk is busy."));
  EXPECT_THAT(Halvcmd(ToZone + "--volume=C --hsz_behavior=adjust_size"),
              FailedWith(0x40004, "The disk is busy."));
  EXPECT_THAT(ListZoneAndBackupCalls(Service),
              ElementsAre("GetView", "GetView", "Deploy", "RunNow"));
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupToZone, SaysThatTheZoneStaysGrownWhenTheBackupFails) {
  Work.On(BackupCommandId, [](Fake::Activity& backup) {
    backup.Fail(Common::Error(0x40004, u"The archive is locked."));
  });
  const auto run = Halvcmd(ToZone + "--volume=C --hsz_behavior=adjust_size");
  EXPECT_THAT(run, FailedWith(0x1512042,
                              "The backup failed. Halvane Secure Zone stays at its new "
                              "size of 83886080 bytes."));
  EXPECT_THAT(run, FailedWith(0x40004, "The archive is locked."));
  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  EXPECT_EQ(GetZoneSize(Work.GetTasks()[0]), 80 * MiB);
}

TEST_F(BackupDisk, SaysThatItMadeTheBackupsThatItCannotDescribe) {
  const auto archive =
      AddArchive(Tree, AddVault(Tree, u"/vault"), {.Settings = {.Name = u"daily"}});
  // A backup that the service lists nowhere: the look-up finds nothing, and fails not.
  const std::u16string unlisted = u"/vault#arl:/vault/machine/daily/B2";
  Work.OnEach(Making([&] {
    const auto refused = AddSlice(Tree, archive, u"B1");
    Tree.Refuse(refused, Common::Error(0x40014, u"The archive is busy."));
    return std::vector{refused.GetLocalID(), unlisted};
  }));

  // Two stages, of which each makes a backup.
  const auto run =
      Halvcmd(BackUp + "--loc=/vault --arc=weekly --log=log --log_format=unstructured");
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
  const std::string made = "Warning 0x1512012: Backup '/vault#arl:/vault/machine/daily/";
  const std::string unread = "' has been created, but its details could not be read.\n";
  EXPECT_THAT(run.Err, HasSubstr(made + "B1" + unread));
  EXPECT_THAT(run.Err, HasSubstr("| error 0x40014: The archive is busy.\n"));
  EXPECT_THAT(run.Err, HasSubstr(made + "B2" + unread));
  EXPECT_THAT(run.Err, HasSubstr("| error 0x1512014: Failed to resolve item "
                                 "'/vault#arl:/vault/machine/daily/B2'.\n"));
  EXPECT_LT(run.Err.find(made + "B1"), run.Err.find(made + "B2"));
  EXPECT_THAT(Folder.Read("log"), HasSubstr("B1' has been created, but its details could not"));
}

TEST_F(BackupDisk, TellsOnlyTheBackupThatItMade) {
  const auto vault = AddVault(Tree, u"/vault");
  const auto daily = AddArchive(Tree, vault, {.Settings = {.Name = u"daily"}});
  const auto weekly = AddArchive(Tree, vault, {.Settings = {.Name = u"weekly"}});
  const auto report = [this](std::function<Fake::ItemTree::Key()> make) {
    Work.OnEach(Making([make = std::move(make)] { return std::vector{make().GetLocalID()}; }));
  };

  report([&] { return AddSlice(Tree, daily, u"B1", {.Kind = 1, .CreationTime = MadeInTheRun}); });
  EXPECT_THAT(Halvcmd(BackUp).Out,
              EndsWith("\nCreated backup: B1\ntype: incremental\ndate: 01.01.2100 00:00:00\n"
                       "comment: \n"));

  // Made as the command ran, but dated before its activity began.
  report([&] { return AddSlice(Tree, daily, u"B0", {.CreationTime = 1700000000}); });
  auto run = Halvcmd(BackUp);
  EXPECT_THAT(run, FailedWith(0x1512082,
                              "The result of the backup names backup "
                              "'/vault#arl:/vault/machine/daily/B0', made at "
                              "14.11.2023 22:13:20, before the activity that made it began at "));
  EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));

  report([&] { return AddSlice(Tree, weekly, u"W1", {.CreationTime = MadeInTheRun}); });
  run = Halvcmd(BackUp);
  EXPECT_THAT(run, FailedWith(0x1512082,
                              "The result of the backup names backup "
                              "'/vault#arl:/vault/machine/weekly/W1', which is in "
                              "none of the archives that the command backs up to "
                              "('daily' in '/vault'): it is not the backup that the "
                              "command made."));
  EXPECT_THAT(run.Out, Not(HasSubstr("Created backup")));
}

TEST_F(BackupDisk, ShowsNoPasswordAnywhere) {
  const auto run = Halvcmd(
      "backup disk --volume=C --hsz_behavior=adjust_size --loc=smb://nas/share "
      "--credentials=al,hunter4 --arc=daily --password=hunter5 --log=log --progress",
      {.Environment = {{"HALVANE_TRACE", "debug"}}});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("ProtectionPlanData"));
  EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("hunter")));
  EXPECT_EQ(GetPlan(Work).Options.BackupOptions.ArchiveProtection.PasswordUrl.Password, u"hunter5");
}

}  // namespace
}  // namespace Testing
