#include <csignal>

#include <gmock/gmock.h>

#include "interfaces/configuration.h"
#include "interfaces/disk.h"
#include "interfaces/message_processor.h"
#include "remoting/script/request_script.h"
#include "requests/binding/error_codes.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using namespace DiskManagement::DiskManager;
using Common::Error;
using ConfigurationManagement::ConfigurationManager::GetConfiguration;
using Fake::MiB;
using TaskManagement::TaskManager::RunNow;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using Text = std::u16string;
using Names = std::vector<std::string>;
using TextMap = std::map<std::string, Text>;
using ViewPtr = std::shared_ptr<View>;
using Contexts = std::vector<Context>;

constexpr std::uint32_t DiskManagerComponent = 149;
constexpr std::u16string_view Slice = u"arl:/machine/vault/sys/B1";

const std::string Recover =
    "recover disk --loc=/vault --credentials=al,loc-s3cret --arc=sys --password=arc-s3cret "
    "--backup=B1 ";

// In the backup, disk 1 (ID 1) is group 10001 with the spaces C 10002, Data 10003 and free space.
// On the machine, disk 1 (ID 1) is group 101: C 102, free space 103 from 41 MiB for 30 MiB, D 104,
// free space 105; disk 2 (ID 2) is group 106 with the free space 107 of 99 MiB.
constexpr std::uint32_t BackupC = 10002;
constexpr std::uint32_t BackupData = 10003;
constexpr std::uint32_t MachineC = 102;
constexpr std::uint32_t MachineGap = 103;
constexpr std::uint32_t MachineFreeDisk = 107;

Fake::DiskLayout Machine() {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB})
      .Free(30 * MiB)
      .Volume({.Letter = u"D", .Size = 20 * MiB});
  machine.AddDisk(2, 100 * MiB);
  return machine;
}

/// C uses 20 MiB, so that the machine's D of 20 MiB holds it, put onto it.
Fake::DiskLayout Backup() {
  Fake::DiskLayout backup;
  backup.AddDisk(1, 80 * MiB)
      .Volume({.Letter = u"C", .Size = 30 * MiB, .Free = 10 * MiB})
      .Volume({.Label = u"Data", .Size = 20 * MiB});
  return backup;
}

/// B2: disk 1 with C (10002) and the volume numbered 7 (10003), and the dynamic volumes E (dyn-1,
/// 10006) and Logs (dyn-2, 10007) on disks 2 and 3.
Fake::DiskLayout DynamicBackup() {
  Fake::DiskLayout backup;
  backup.AddDisk(1, 80 * MiB)
      .Volume({.Letter = u"C", .Size = 30 * MiB})
      .Volume({.Number = 7, .Size = 5 * MiB});
  backup.AddDynamicGroup({2, 3})
      .Volume({.Letter = u"E"}, {{2, 10 * MiB}, {3, 10 * MiB}})
      .Volume({.Label = u"Logs"}, {{2, 5 * MiB}});
  return backup;
}

/// The archive "sys" with its backups B1 and B2, and the disk manager of a machine that can open
/// them.
Fake::DiskManager ServeDisks(Fake::FakeService& service, Fake::DataModel& model) {
  Fake::ItemTree tree(model);
  Fake::Archives archives(service, tree);
  const auto sys = archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/machine/vault/sys", .Settings = {.Name = u"sys"}},
      u"arc-s3cret");
  archives.AddBackup(sys, u"B1", {.CreationTime = 1000});
  archives.AddBackup(sys, u"B2", {.CreationTime = 2000});
  Fake::DiskManager disks(service, tree, model);
  disks.SetMachine(Machine());
  disks.AddBackup(Text(Slice), Backup(), u"arc-s3cret");
  disks.AddBackup(u"arl:/machine/vault/sys/B2", DynamicBackup(), u"arc-s3cret");
  disks.ServeCopyDisk(service);
  // These plan nothing that the fake's layouts show: it takes them as they come.
  service.Succeed(SetRestoreBackupOptions);
  service.Succeed(ApplyDrivers);
  service.Succeed(Analyse);
  return disks;
}

/// What the recovery asked of the disk manager, by the names of its calls.
Names DiskCalls(Fake::FakeService& service) {
  const std::map<std::uint32_t, std::string> names = {
      {2, "GetView"},    {5, "Apply"},         {6, "Analyse"},
      {9, "CopyDisk"},   {14, "ApplyDrivers"}, {15, "SetRestoreBackupOptions"},
      {20, "SetSource"}, {22, "AutomapDisks"}, {23, "AutomapVolumes"}};
  Names calls;
  for (const Ipc::CallMessage& message : service.GetMessages()) {
    if (message.ComponentId == DiskManagerComponent)
      calls.push_back(names.contains(message.MethodId) ? names.at(message.MethodId)
                                                       : std::to_string(message.MethodId));
  }
  return calls;
}

Contexts AppliedContexts(Fake::FakeService& service) {
  Contexts contexts;
  for (const auto& [view, context] : service.GetCalls(Apply))
    contexts.push_back(context);
  return contexts;
}

/// The source, target and options of each copy.
using Copy = std::tuple<std::uint32_t, std::uint32_t, CopyDiskOptions>;
std::vector<Copy> Copies(Fake::FakeService& service) {
  std::vector<Copy> copies;
  for (const auto& [view, source, target, options] : service.GetCalls(CopyDisk))
    copies.emplace_back(source, target, options);
  return copies;
}

const Context OpenSource{.Code = 3};
const CopyDiskOptions WholeDisk{.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO,
                                .DisableVolumesResize = true};
const CopyDiskOptions MbrOnly{.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_NEW,
                              .MBROnly = true};
/// What every recovery sets when no option says otherwise.
const RestoreBackupOptions PlainSettings{
    .RebootAfterOperation = false,
    .Priority = ConfigurationManagement::PriorityConfiguration{.Priority = 3}};

class RecoverDisk : public CliTest {
protected:
  RecoverDisk() : Disks(ServeDisks(Service, Model)) {}

  /// The view that the last recovery task performs.
  ViewPtr PerformedView() const {
    const auto tasks = Work.GetTasks();
    return std::get<0>(Fake::Decode(Perform, tasks.at(tasks.size() - 1).Script.get()));
  }

  void ExpectNothingSent() {
    EXPECT_THAT(DiskCalls(Service), IsEmpty());
    EXPECT_THAT(Work.GetTasks(), IsEmpty());
  }

  Fake::DiskManager Disks;
};

TEST_F(RecoverDisk, CopiesEachDiskAndItsMbrAndPerformsTheViewInATask) {
  const auto run = Halvcmd(Recover +
                           "--disk=1 --target_disk=2 --preserve_mbr --silent_mode=on --reboot "
                           "--retry_count=3 --retry_delay=2m");
  ASSERT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out + run.Err, Not(HasSubstr("s3cret")));

  EXPECT_EQ(DiskCalls(Service), (Names{"GetView", "SetSource", "Apply", "CopyDisk", "CopyDisk",
                                       "SetRestoreBackupOptions"}));
  EXPECT_EQ(std::get<1>(Service.GetCalls(GetView).at(0)), ComputerIdentifier());
  const auto [viewOfSource, backup] = Service.GetCalls(SetSource).at(0);
  EXPECT_EQ(viewOfSource->ID, 1u);
  EXPECT_EQ(viewOfSource->SourceArchiveUri, Slice);
  EXPECT_EQ(backup, (ComputerIdentifier{.SliceUri = Text(Slice),
                                        .Password = u"arc-s3cret",
                                        .LoginCredentials = {u"al", u"loc-s3cret"}}));
  EXPECT_EQ(AppliedContexts(Service), Contexts{OpenSource});
  EXPECT_EQ(Copies(Service), (std::vector<Copy>{{1, 2, WholeDisk}, {1, 2, MbrOnly}}));
  EXPECT_EQ(std::get<1>(Service.GetCalls(SetRestoreBackupOptions).at(0)), PlainSettings);
  EXPECT_THAT(Service.GetMessages(GetConfiguration), IsEmpty());

  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  const TaskManagement::Task task = Work.GetTasks()[0];
  EXPECT_EQ(task.Name, u"Recovery task (halvcmd)");
  EXPECT_EQ(task.Category, "Halvcmd recovery");
  EXPECT_EQ(task.Attributes, (std::map<Text, Text>{{u"Autodeletion", u""}}));
  EXPECT_EQ(PerformedView()->ID, 1u);
  // The task performs the view that holds both copies.
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\nCopyDisk 1 2\nCopyDisk 1 2 mbr\n");
  EXPECT_EQ(Service.GetCalls(RunNow), std::vector{std::tuple(task.ID, false)});
  EXPECT_THAT(Service.GetMessages(RunNow).at(0).Properties, IsEmpty());
  EXPECT_EQ(dynamic_cast<const Binding::RequestScript&>(*task.Script).GetCall().Properties,
            (TextMap{{"{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}", u"1"},
                     {"{94ECBE7E-EE59-41da-B23C-500E6E8830F7}", u"1"},
                     {"{F04C5B58-A900-4747-BAB8-856B3B46344D}", u"1"},
                     {"{88A38697-C629-46b4-8B73-A22A6B0B47B0}", u"3"},
                     {"{FA6B630E-AEDF-4580-BBA1-0466501E8BC7}", u"1"},
                     {"{1C8F98F2-EDC6-4528-B60B-E5CD5F4107D8}", u"120"}}));
}

// The archive is reindexed first. Ctrl-C during that step, whose stop comes too late, leaves the
// new index and begins nothing more: the command says which step had succeeded, and what it did.
TEST_F(RecoverDisk, CtrlCDuringTheReindexThatSucceedsSaysSoAndBeginsNothingMore) {
  Work.NeverEnd();
  Service.Hold(Tol::MessageProcessor::Control);
  auto process = Start(Recover + "--disk=1 --target_disk=2");
  Fake::Activity reindex = Work.AwaitFollowed();
  process.SignalTaken(SIGINT);
  Service.AwaitCalls(Tol::MessageProcessor::Control);
  reindex.Succeed();
  Service.Release(Tol::MessageProcessor::Control);
  const auto run = process.Wait();

  EXPECT_EQ(run.Status, -SIGINT);
  EXPECT_THAT(run.Err, testing::StartsWith("Error 0x1520024: Interrupted.\n"));
  EXPECT_THAT(run.Err, HasSubstr("The archive 'sys' in '/vault' had been reindexed, as the command "
                                 "does before it reads the archive: its index of backups has been "
                                 "made anew from what the vault holds, and nothing more has been "
                                 "begun."));
  ASSERT_THAT(Work.GetMessages(), SizeIs(1));
  EXPECT_EQ(Work.GetMessages()[0].Command,
            Common::MakeGuid("DCEA4CED-01A8-4D40-8EBA-D7EEEF96764C"));
  // The machine's disks were read before, and nothing is asked of them after.
  EXPECT_EQ(DiskCalls(Service), Names{"GetView"});
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

// Ctrl-C while the disk manager reads the disks or plans the recovery in its view, between the
// revisions of a move to a start too, which it never answers: only plans were sent, so the
// command says that the disks are as they were, not that its work may still be running.
TEST_F(RecoverDisk, SaysThatTheDisksAreAsTheyWereWhenInterruptedWhileItPlans) {
  const std::string toAStart = "--volume=1-2 --target_disk=2 --start=50mb --use_all_space";
  const struct {
    std::string Options;
    Fake::MethodKey Call;
    /// How many calls of it pass before the one held.
    std::size_t Passing;
  } cases[] = {
      {"--disk=1 --target_disk=2", GetView, 0},
      {"--disk=1 --target_disk=2", SetSource, 0},
      {"--disk=1 --target_disk=2", CopyDisk, 0},
      {"--disk=1 --target_disk=2", SetRestoreBackupOptions, 0},
      {"--disk=1 --target_disk=2 --ur_path=/srv/drivers", ApplyDrivers, 0},
      // The source opened, the volume put, grown and moving to its start.
      {toAStart, Apply, 1},
      {toAStart, Apply, 2},
      {toAStart, Apply, 3},
  };
  for (const auto& [options, call, passing] : cases) {
    SCOPED_TRACE(options + " at " + std::to_string(passing));
    Disks.AnswerWithOtherChoices([](const std::string& one) {
      return one == "where the new volume starts, on the last sector where it fits";
    });
    Disks.SetMachine(Machine());
    const auto run = InterruptAt(call, passing, Recover + options);
    EXPECT_EQ(run.Status, -SIGINT);
    EXPECT_THAT(run.Err, HasSubstr("error 0x15120a0: Interrupted while the disk manager was asked "
                                   "to plan the recovery in its view, before its task was sent: "
                                   "the disks are as they were."));
    EXPECT_THAT(run.Err, Not(HasSubstr("may still be running")));
  }
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverDisk, ShowsNoPasswordAnywhere) {
  Folder.Write("params",
               "--loc=/vault\n--credentials=al,loc-s3cret\n--arc=sys\n--password=arc-s3cret\n"
               "--ur_path=/srv/drivers\n--credentials=bo,drv-s3cret\n");
  // Whatever follows -f= is not read.
  const std::pair<std::string, int> commands[] = {
      {"recover disk --disk=1 --target_disk=2 --log=log --progress -f=params", 0},
      {"recover disk --volume=1-9 --log=log -f=params", 1}};
  for (const auto& [command, status] : commands) {
    SCOPED_TRACE(command);
    const auto run = Halvcmd(command, {.Environment = {{"HALVANE_TRACE", "debug"}}});
    EXPECT_EQ(run.Status, status) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("/srv/drivers")) << "the trace is on";
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("s3cret")));
  }
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(RecoverDisk, CopiesADiskOnceMoreWithResizingWhenItsVolumesDoNotFit) {
  const Error refusal = Error(0x40001, u"Cannot copy.").SetNested(Error(0x950210, u"Resize."));
  const auto refuseFirst = [&] {
    Disks.ServeCopyDisk(Service, [&, first = true](const CopyDiskOptions&) mutable {
      return std::exchange(first, false) ? refusal : Error();
    });
  };

  refuseFirst();
  ASSERT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2 --nt_signature=backup"), Succeeded());
  CopyDiskOptions resized = WholeDisk;
  resized.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_COPY;
  const CopyDiskOptions fixed = resized;
  resized.DisableVolumesResize = false;
  EXPECT_EQ(Copies(Service), (std::vector<Copy>{{1, 2, fixed}, {1, 2, resized}}));

  // Resizing is allowed already: the refusal stands.
  refuseFirst();
  EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2 --use_all_space"),
              FailedWith(0x40001, "Cannot copy."));
  EXPECT_THAT(Copies(Service), SizeIs(3));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(RecoverDisk, MapsEachVolumeOntoItsTargetThenConvertsAndSizesIt) {
  // The fake renumbers the spaces after each change, by 100: each step takes the space that the
  // step before answered.
  Service.Handle(Analyse, [](const ViewPtr&, Context&, Analysis& analysis) {
    analysis.PossibleFilesystemTypes = std::set<Text>{u"FS_FAT32", u"FS_NTFS"};
  });
  ASSERT_THAT(
      Halvcmd(Recover + "--volume=1-1,1-2 --target_volume=C,unallocated-2-1 --use_all_space "
                        "--fat16_32 --ext2_3 --size=50mb --type=logical --boot_mode=bios"),
      Succeeded());

  EXPECT_EQ(DiskCalls(Service),
            (Names{"GetView", "SetSource", "Apply", "Apply", "Apply", "Analyse", "Apply", "Apply",
                   "Apply", "Analyse", "Apply", "Apply", "SetRestoreBackupOptions"}));
  EXPECT_EQ(AppliedContexts(Service),
            (Contexts{OpenSource,
                      {.TargetSpaceId = MachineC, .SourceSpaceId = BackupC, .TargetBootMode = 2},
                      {.Size = 40 * MiB, .TargetSpaceId = 202, .Code = 2},
                      {.FileSystemType = u"FS_FAT32", .TargetSpaceId = 302},
                      // The free disk 2 after three changes.
                      {.TargetSpaceId = 407, .SourceSpaceId = BackupData, .TargetBootMode = 2},
                      {.Size = 99 * MiB, .TargetSpaceId = 507, .Code = 2},
                      {.FileSystemType = u"FS_FAT32", .TargetSpaceId = 607},
                      // The last volume takes the settings.
                      {.Size = 50 * MiB,
                       .Primary = false,
                       .TargetSpaceId = 707,
                       .SourceSpaceId = BackupData,
                       .Code = 2}}));
  EXPECT_EQ(std::get<1>(Service.GetCalls(Analyse).at(0)), (Context{.TargetSpaceId = 302}));
}

TEST_F(RecoverDisk, FollowsEachVolumeByItsStridWhereARevisionAnswersNoResult) {
  // The disk manager answers each revision without its result, as it may, and numbers the spaces
  // anew all the same: each later step finds the volume again by its strid, and never sends the
  // number that it had before the revision.
  Disks.AnswerWithOtherChoices([](const std::string& choice) {
    return choice == "the result of a revision, none answered";
  });
  Service.Handle(Analyse, [](const ViewPtr&, Context&, Analysis& analysis) {
    analysis.PossibleFilesystemTypes = std::set<Text>{u"FS_FAT32"};
  });
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-1 --target_volume=C --use_all_space --fat16_32 "
                                "--size=30mb --boot_mode=bios"),
              Succeeded());
  EXPECT_EQ(
      AppliedContexts(Service),
      (Contexts{OpenSource,
                {.TargetSpaceId = MachineC, .SourceSpaceId = BackupC, .TargetBootMode = 2},
                {.Size = 40 * MiB, .TargetSpaceId = 202, .Code = 2},
                {.FileSystemType = u"FS_FAT32", .TargetSpaceId = 302},
                {.Size = 30 * MiB, .TargetSpaceId = 402, .SourceSpaceId = BackupC, .Code = 2}}));
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=0 target=102 source=10002 result=202\n"
            "Apply code=2 target=202 size=41943040\n"
            "Apply code=0 target=302 fs=FS_FAT32\n"
            "Apply code=2 target=402 source=10002 size=31457280\n");
}

TEST_F(RecoverDisk, RefusesATargetNamedTwiceBeforeAnythingIsMapped) {
  // Where an old ID names another space, a volume put twice into one would go there twice.
  Disks.ReuseIds();
  // B2 has the disks 1, 2 and 3.
  const std::string recover = Recover.substr(0, Recover.find("--backup=")) + "--backup=B2 ";
  const std::pair<std::string, std::string> disks[] = {
      {"--disk=1,2 --target_disk=2,02", "Parameter 'target_disk' names disk 2 more than once."},
      {"--volume=1-1 --target_volume=1-1 --mbr_disk=1,2 --target_mbr_disk=2,002",
       "Parameter 'target_mbr_disk' names disk 2 more than once."},
      // Written the same, a target is refused as any item named twice in a list is.
      {"--disk=1,2 --target_disk=2,2", "Parameter 'target_disk' names '2' more than once."},
  };
  for (const auto& [options, text] : disks)
    EXPECT_THAT(Halvcmd(recover + options), FailedWith(0x1510019, text)) << options;
  ExpectNothingSent();

  // Which space a volume names is known from the machine's layout: C is volume 1 of disk 1.
  const std::pair<std::string, std::string> volumes[] = {
      {"1-1,C", "'1-1' and 'C'."},
      {"C,1-1", "'C' and '1-1'."},
  };
  for (const auto& [targets, named] : volumes) {
    EXPECT_THAT(
        Halvcmd(Recover + "--volume=1-1,1-2 --target_volume=" + targets),
        FailedWith(0x1510019, "Parameter 'target_volume' names one space more than once: " + named))
        << targets;
  }
  EXPECT_THAT(Halvcmd(Recover + "--volume=1-1,1-2 --target_volume=unallocated-2-1,unallocated-2-1"),
              FailedWith(0x1510019, "Parameter 'target_volume' names 'unallocated-2-1' more"));
  EXPECT_EQ(AppliedContexts(Service), (Contexts{OpenSource, OpenSource}));
  EXPECT_THAT(Service.GetMessages(CopyDisk), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverDisk, FindsEachTargetAgainInTheLayoutThatTheVolumesBeforeItLeft) {
  // The fake renumbers the spaces after each change: the free disk 2 (107) is 207 after the first.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-1,1-2 --target_volume=C,unallocated-2-1"), Succeeded());
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=0 target=102 source=10002 result=202\n"
            "Apply code=0 target=207 source=10003 result=307\n");

  // Both go to the free space of disk 2, the second into what the first left of it.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-1,1-2 --target_disk=2"), Succeeded());
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=0 target=107 source=10002 result=207\n"
            "Apply code=0 target=208 source=10003 result=308\n");
}

TEST_F(RecoverDisk, NeverPutsAVolumeIntoTheSpaceThatAnOldIdNowNames) {
  Disks.ReuseIds();
  // Data takes the start of the gap (103); then D, which was 104, is 105, and 104 is the rest of
  // the gap.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2,1-1 --target_volume=unallocated-1-1,D"), Succeeded());
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=0 target=103 source=10003 result=103\n"
            "Apply code=0 target=105 source=10002 result=105\n");

  // C becomes 107 on disk 2, which was its free space, and Data goes into what is left.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-1,1-2 --target_disk=2"), Succeeded());
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=0 target=107 source=10002 result=107\n"
            "Apply code=0 target=108 source=10003 result=108\n");

  // C fills the gap of disk 1, and leaves no room there for Data.
  EXPECT_THAT(Halvcmd(Recover + "--volume=1-1,1-2 --target_disk=1"),
              FailedWith(0x151005A,
                         "The space that a volume was to go to was taken by the "
                         "volumes recovered before it."));
  EXPECT_EQ(AppliedContexts(Service).back(),
            (Context{.TargetSpaceId = MachineGap, .SourceSpaceId = BackupC, .TargetBootMode = 0}));
  EXPECT_THAT(Work.GetTasks(), SizeIs(2));
}

TEST_F(RecoverDisk, CopiesTheMbrsThatItIsToldOfWithTheVolumes) {
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_volume=1-2 --mbr_disk=1 "
                                "--target_mbr_disk=2 --preserve_mbr"),
              Succeeded());
  EXPECT_EQ(DiskCalls(Service), (Names{"GetView", "SetSource", "Apply", "Apply", "CopyDisk",
                                       "SetRestoreBackupOptions"}));
  EXPECT_EQ(AppliedContexts(Service).at(1),
            (Context{.TargetSpaceId = 104, .SourceSpaceId = BackupData, .TargetBootMode = 0}));
  EXPECT_EQ(Copies(Service), (std::vector<Copy>{{1, 2, MbrOnly}}));
  const TaskManagement::Task task = Work.GetTasks().at(0);
  EXPECT_THAT(dynamic_cast<const Binding::RequestScript&>(*task.Script).GetCall().Properties,
              IsEmpty());
}

/// The space of the volume of the strid in the target of the view.
Space& VolumeIn(const View& view, std::u16string_view strid) {
  for (const auto& group : view.Target->Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return *space;
    }
  }
  throw std::logic_error("no such volume");
}

/// The space of the volume of the strid in the source of the view.
Space& SourceVolumeIn(const View& view, std::u16string_view strid) {
  for (const auto& group : view.Source->Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return *space;
    }
  }
  throw std::logic_error("no such volume");
}

// The backup's C, of 30 MiB, described with more bytes free than it has is no disk's, and nothing
// is copied from it. Described with all its bytes free but every block of its file system in use,
// it uses all 30 MiB: a copy that the disk manager sizes below that is refused, and nothing is
// deployed.
TEST_F(RecoverDisk, CopiesNothingFromASourceThatNoDiskHoldsNorIntoLessThanItUses) {
  Disks.AlterViews([](View& view) {
    if (view.Source)
      SourceVolumeIn(view, u"vol-1-1").FreeSpace = 60 * MiB;
  });
  EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2 --use_all_space"),
              FailedWith(0x952730,
                         "holds the volume 'vol-1-1' (space 10002) of the source with "
                         "FreeSpace 62914560, where its Size is 31457280"));
  EXPECT_THAT(Copies(Service), IsEmpty());

  Disks.AlterViews([](View& view) {
    if (!view.Source)
      return;
    Space& c = SourceVolumeIn(view, u"vol-1-1");
    c.FreeSpace = c.Size;
    c.SpaceVolume->VolumeFileSystem->FreeBlockCount = 0;
    // The copy of C on disk 2 answered at 1 MiB where it would take 30, the copy of Data moved up
    // behind it, and the free room at the end grown by what C leaves: a copy resized as one that
    // believed C's free bytes alone would lay it.
    constexpr std::uint64_t Left = 29 * MiB;
    if (view.Script.find("CopyDisk 1 2\n") == std::string::npos)
      return;
    std::vector<std::shared_ptr<SubDisk>> pieces;
    for (const auto& disk : view.Target->Disks)
      pieces.insert(pieces.end(), disk->SubDisks.begin(), disk->SubDisks.end());
    for (const auto& group : view.Target->Groups) {
      for (const auto& disk : group->Disks)
        pieces.insert(pieces.end(), disk->SubDisks.begin(), disk->SubDisks.end());
      for (const auto& space : group->Spaces) {
        pieces.insert(pieces.end(), space->SubDisks.begin(), space->SubDisks.end());
        if (space->SubDisks.at(0)->DiskID != 2)
          continue;
        if (!space->SpaceVolume) {
          space->Size += Left;
          space->FreeSpace += Left;
        } else if (space->Size == 30 * MiB) {
          space->Size = MiB;
          space->FreeSpace = MiB;
          FileSystem& system = *space->SpaceVolume->VolumeFileSystem;
          system.Size = MiB;
          system.BlockCount = MiB / system.BlockSize;
          system.FreeBlockCount = 0;
        }
      }
    }
    const std::uint64_t end = view.Target->Disks.at(1)->Size;
    for (const auto& piece : pieces) {
      if (piece->DiskID != 2)
        continue;
      if (piece->Size == 30 * MiB) {
        piece->Size = MiB;
      } else if (piece->Start > MiB) {
        piece->Start -= Left;
        if (piece->Start + piece->Size + Left == end)
          piece->Size += Left;
      }
    }
  });
  const auto run = Halvcmd(Recover + "--disk=1 --target_disk=2 --use_all_space");
  EXPECT_THAT(run, FailedWith(0x952730,
                              "holds the volume 'vol-2-1' (space 207) with FreeSpace "
                              "1048576, where the change implies 31457280"));
  EXPECT_THAT(Copies(Service), SizeIs(1));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

// The machine's D (space 104) described as a volume of 1000 MiB on its one piece of 20 MiB, or the
// backup's C (space 10002) with a file system of blocks of a byte or of none, its blocks all in
// use: no disk is so, and nothing is put, copied or deployed.
TEST_F(RecoverDisk, RefusesAVolumeLargerThanItsPiecesOrOfBlocksThatNoFileSystemHas) {
  Disks.AlterViews([](View& view) {
    for (const auto& group : view.Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (space->SpaceVolume && space->SpaceVolume->Letter == u"D")
          space->Size = 1000 * MiB;
      }
    }
  });
  EXPECT_THAT(Halvcmd(Recover + "--volume=1-2 --target_volume=1-2"),
              FailedWith(0x952730,
                         "Asked to describe the disks of the machine, the disk manager "
                         "answered with a view that holds the volume "));
  EXPECT_THAT(Halvcmd(Recover + "--volume=1-2 --target_volume=1-2"),
              FailedWith(0x952730,
                         "(space 104) with Size 1048576000, where its SubDisks take "
                         "20971520 bytes together"));
  EXPECT_THAT(AppliedContexts(Service), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  for (const std::uint64_t block : {1u, 0u}) {
    SCOPED_TRACE(block);
    Disks.AlterViews([block](View& view) {
      if (!view.Source)
        return;
      Space& c = SourceVolumeIn(view, u"vol-1-1");
      c.FreeSpace = c.Size;
      FileSystem& system = *c.SpaceVolume->VolumeFileSystem;
      // Every block in use, so many as 4 KiB blocks would fill it: in blocks of a byte they
      // say nearly nothing is used, and of none, nothing.
      system.BlockSize = block;
      system.BlockCount = c.Size / 4096;
      system.FreeBlockCount = 0;
    });
    EXPECT_THAT(
        Halvcmd(Recover + "--disk=1 --target_disk=2 --use_all_space"),
        FailedWith(0x952730,
                   "Asked to read its source from 'arl:/machine/vault/sys/B1', "
                   "the disk manager answered with a view that holds the volume "
                   "'vol-1-1' (space 10002) of the source whose file system has "
                   "SpaceVolume.VolumeFileSystem.BlockSize " +
                       std::to_string(block) + ", where its disk's sectors are of 512 bytes"));
    EXPECT_THAT(Copies(Service), IsEmpty());
    EXPECT_THAT(Work.GetTasks(), IsEmpty());
  }
}

TEST_F(RecoverDisk, PutsAVolumeOntoAnotherWithTheSourcesContentAndTheTargetsIdentity) {
  // Data put onto D is D, its letter and place kept, holding Data's file system and label.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_volume=1-2"), Succeeded());
  const ViewPtr performed = PerformedView();
  const Space& d = VolumeIn(*performed, u"vol-1-2");
  EXPECT_EQ(d.SpaceVolume->Letter, u"D");
  EXPECT_EQ(d.DisplayName, u"Data");
  EXPECT_EQ(d.SubDisks.at(0)->Start, 71 * MiB);

  // The same put answered with D made C, the boot volume, labelled anew, on another device and
  // with a file system larger than its space: nothing of it is performed.
  const struct {
    const char* Name;
    std::function<void(Space&)> Change;
    const char* Refusal;
  } cases[] = {
      {"letter", [](Space& space) { space.SpaceVolume->Letter = u"C"; },
       "with SpaceVolume.Letter 'C', where the view sent held 'D'"},
      {"boot", [](Space& space) { space.SpaceVolume->IsBoot = true; },
       "with SpaceVolume.IsBoot true, where the view sent held false"},
      {"label", [](Space& space) { space.DisplayName = u"srv"; },
       "with DisplayName 'srv', where the change implies 'Data'"},
      {"device", [](Space& space) { space.SpaceVolume->DevicePath = u"/dev/sda1"; },
       "with SpaceVolume.DevicePath '/dev/sda1', where the view sent held ''"},
      {"file system", [](Space& space) { space.SpaceVolume->VolumeFileSystem->Size = 1ULL << 40; },
       "with SpaceVolume.VolumeFileSystem.Size 1099511627776, where the view sent held 20971520"},
  };
  for (const auto& [name, change, refusal] : cases) {
    SCOPED_TRACE(name);
    Disks.AlterViews([change](View& view) {
      if (view.Script.find("source=10003") != std::string::npos)
        change(VolumeIn(view, u"vol-1-2"));
    });
    EXPECT_THAT(Halvcmd(Recover + "--volume=1-2 --target_volume=1-2"),
                FailedWith(0x952730, refusal));
  }
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(RecoverDisk, TakesTheVolumesOfADynamicBackupRatherThanItsDisks) {
  const std::string recover = Recover.substr(0, Recover.find("--backup=")) + "--backup=B2 ";
  ASSERT_THAT(Halvcmd(recover), Succeeded());
  ASSERT_THAT(Halvcmd(recover + "--volume=Dyn"), Succeeded());

  const auto calls = Service.GetCalls(AutomapVolumes);
  ASSERT_THAT(calls, SizeIs(2));
  EXPECT_EQ(std::get<1>(calls[0]),
            (std::list<Object>{
                {u"vol-1-1", 10002}, {u"vol-1-7", 10003}, {u"dyn-1", 10006}, {u"dyn-2", 10007}}));
  EXPECT_EQ(std::get<1>(calls[1]), (std::list<Object>{{u"dyn-1", 10006}, {u"dyn-2", 10007}}));
  EXPECT_THAT(Service.GetMessages(AutomapDisks), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), SizeIs(2));
}

TEST_F(RecoverDisk, NumbersTheVolumesOfADiskByTheirPlaceIfToldTo) {
  const std::string recover = Recover.substr(0, Recover.find("--backup=")) + "--backup=B2 ";
  ASSERT_THAT(Halvcmd(recover + "--volume=1-2 --target_disk=2 --oss_numbers=false"), Succeeded());
  ASSERT_THAT(Halvcmd(recover + "--volume=1-7 --target_disk=2"), Succeeded());
  const Context toFreeDisk{
      .TargetSpaceId = MachineFreeDisk, .SourceSpaceId = 10003, .TargetBootMode = 0};
  EXPECT_EQ(AppliedContexts(Service), (Contexts{OpenSource, toFreeDisk, OpenSource, toFreeDisk}));

  EXPECT_THAT(Halvcmd(recover + "--volume=1-2 --target_disk=2"),
              FailedWith(0x151001E, "Failed to find volume ID by the volume's number."));
}

TEST_F(RecoverDisk, PutsTheVolumesIntoTheFreeSpaceThatHoldsTheStartOfTheLastTargetDisk) {
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_disk=2,1 --start=45mb"), Succeeded());
  // The fake renumbers after a change: the new volume is 203 among the spaces from 201.
  EXPECT_EQ(
      AppliedContexts(Service),
      (Contexts{
          OpenSource,
          {.TargetSpaceId = MachineGap, .SourceSpaceId = BackupData, .TargetBootMode = 0},
          {.Offset = 4 * MiB, .TargetSpaceId = 203, .SourceSpaceId = BackupData, .Code = 2}}));
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=0 target=103 source=10003 result=203\n"
            "Apply code=2 target=203 source=10003 offset=4194304 result=304\n");
}

TEST_F(RecoverDisk, PutsAVolumeAtTheStartThatListDisksPrintedInSectors) {
  // A basic disk 1 of 4096-byte sectors with free space from 41 MiB (103), and a dynamic group of
  // a disk of 4096 and one of 512, listed either way round: disks 3 and 4, each with a volume of
  // 10 MiB from 1 MiB and free space from 11 MiB (109 on disk 3, 110 on disk 4). The start of
  // each free space that `list disks` prints in sectors, typed back with its disk as the target,
  // is that free space's first byte.
  struct Case {
    std::vector<std::uint32_t> Sectors;
    std::string Row;
    std::uint32_t TargetDisk;
    std::uint32_t FreeSpace;
  };
  const Case cases[] = {
      {{4096, 512}, "Unallocated-1-1", 1, 103},  {{4096, 512}, "Unallocated-Dyn1", 3, 109},
      {{4096, 512}, "Unallocated-Dyn2", 4, 110}, {{512, 4096}, "Unallocated-Dyn1", 3, 109},
      {{512, 4096}, "Unallocated-Dyn2", 4, 110},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Row + " on dynamic disks of " + std::to_string(each.Sectors.at(0)) + " and " +
                 std::to_string(each.Sectors.at(1)));
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB, {.SectorSize = 4096})
        .Volume({.Letter = u"C", .Size = 40 * MiB})
        .Free(30 * MiB)
        .Volume({.Letter = u"D", .Size = 20 * MiB});
    machine.AddDynamicGroup({3, 4}, u"PS_DYNAMIC", each.Sectors)
        .Volume({}, {{3, 10 * MiB}})
        .Volume({}, {{4, 10 * MiB}});
    Disks.SetMachine(machine);

    const auto listed = Halvcmd("list disks --output=raw --columns=number,start --start_measure=s");
    ASSERT_THAT(listed, Succeeded());
    const std::size_t row = listed.Out.find(each.Row + "\t");
    ASSERT_NE(row, std::string::npos) << listed.Out;
    const std::size_t start = row + each.Row.size() + 1;
    const std::string printed = listed.Out.substr(start, listed.Out.find(' ', start) - start);

    const std::size_t applied = AppliedContexts(Service).size();
    ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_disk=" + std::to_string(each.TargetDisk) +
                        " --start=" + printed + "s"),
                Succeeded());
    const Contexts contexts = AppliedContexts(Service);
    ASSERT_GE(contexts.size(), applied + 2);
    EXPECT_EQ(contexts.at(applied + 1).TargetSpaceId, each.FreeSpace);
    EXPECT_EQ(contexts.at(applied + 1), (Context{.TargetSpaceId = each.FreeSpace,
                                                 .SourceSpaceId = BackupData,
                                                 .TargetBootMode = 0}));
    if (contexts.size() > applied + 2) {
      EXPECT_EQ(contexts.at(applied + 2).Offset.value_or(0), 0u);
    }
  }
}

TEST_F(RecoverDisk, StartsEachMachineFromTheOffsetAsTyped) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  ServeDisks(alpha.Service, alpha.Model);
  ServeDisks(beta.Service, beta.Model);
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});

  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_disk=1 --start=45mb --service=hms "
                                "--address=alpha,beta"),
              Succeeded());
  for (ManagedMachine* machine : {&alpha, &beta}) {
    EXPECT_EQ(AppliedContexts(machine->Service).at(2).Offset, 4 * MiB);
    EXPECT_THAT(machine->Work.GetTasks(), SizeIs(1));
  }
}

TEST_F(RecoverDisk, HasTheDiskManagerMapWholeDisksWhenNoTargetIsGiven) {
  ASSERT_THAT(Halvcmd(Recover + "--recovery_mode=incremental --boot_mode=uefi"), Succeeded());
  EXPECT_EQ(DiskCalls(Service),
            (Names{"GetView", "SetSource", "Apply", "AutomapDisks", "SetRestoreBackupOptions"}));
  const auto [view, sources, options, checkpoints] = Service.GetCalls(AutomapDisks).at(0);
  EXPECT_EQ(sources, (std::list<Object>{{u"disk-1", 1}}));
  EXPECT_EQ(options, (DisksAutomapOptions{.SignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO,
                                          .UseIncrementalRollback = true,
                                          .TargetBootMode = 3}));
  RestoreBackupOptions incremental = PlainSettings;
  incremental.UseIncrementalRestore = true;
  EXPECT_EQ(std::get<1>(Service.GetCalls(SetRestoreBackupOptions).at(0)), incremental);

  Service.Handle(AutomapDisks, [](ViewPtr&, const std::list<Object>&, const DisksAutomapOptions&,
                                  std::vector<Checkpoint>&) {});
  EXPECT_THAT(Halvcmd(Recover + "--disk=1"),
              FailedWith(0x1510059,
                         "Failed to map disks automatically. Please specify source and "
                         "target disks manually."));
  Service.Fail(AutomapDisks, Error(0x40011, u"No disk fits."));
  EXPECT_THAT(Halvcmd(Recover), FailedWith(0x1510059, "No disk fits."));
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), SizeIs(1));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(RecoverDisk, HasTheDiskManagerMapVolumesIntoFreeRoomAndSizesTheFirstThatItPlaced) {
  // Data (10003) goes into the gap of disk 1, and C (10002), which what is left of it cannot hold,
  // onto disk 2. The fake renumbers the view: Data is 203 in the answer, and C 208.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2,C --size=25mb --recovery_mode=full"), Succeeded());

  EXPECT_EQ(DiskCalls(Service), (Names{"GetView", "SetSource", "Apply", "AutomapVolumes", "Apply",
                                       "SetRestoreBackupOptions"}));
  const auto [view, sources, options, volumes, mbrs] = Service.GetCalls(AutomapVolumes).at(0);
  EXPECT_EQ(sources, (std::list<Object>{{u"vol-1-2", BackupData}, {u"vol-1-1", BackupC}}));
  EXPECT_EQ(options, (VolumesAutomapOptions{.MinimalSize = 25 * MiB}));
  EXPECT_EQ(AppliedContexts(Service).at(1), (Context{.Size = 25 * MiB,
                                                     .TargetSpaceId = 203,
                                                     .SourceSpaceId = BackupData,
                                                     .Code = 2,
                                                     .IncrementalRestore = false}));
  EXPECT_EQ(PerformedView()->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "AutomapVolumes 10003->203 10002->208\n"
            "Apply code=2 target=203 source=10003 size=26214400 result=303\n");
}

TEST_F(RecoverDisk, RefusesAMappingOntoAVolumeOfTheMachine) {
  // The recovery asks for free room alone: a mapping that writes Data over C, and C over D, as the
  // view sent holds them, is refused before anything is planned on it.
  Service.Handle(AutomapVolumes,
                 [](ViewPtr& view, const std::list<Object>& sources, const VolumesAutomapOptions&,
                    std::vector<Checkpoint>& volumes, std::vector<Checkpoint>&) {
                   for (std::uint32_t placed = MachineC; const Object& source : sources) {
                     auto context = std::make_shared<Context>(
                         Context{.SourceSpaceId = source.ID, .ResultPartitionId = placed});
                     volumes.push_back({.Contexts = {nullptr, context}});
                     placed += 2;
                   }
                   view = std::make_shared<View>(*view);
                   view->Script += "AutomapVolumes " + std::to_string(BackupData) + "->" +
                                   std::to_string(MachineC) + " " + std::to_string(BackupC) + "->" +
                                   std::to_string(MachineC + 2) + "\n";
                 });
  const auto run = Halvcmd(Recover + "--volume=1-2,C --size=50mb --recovery_mode=full");
  EXPECT_THAT(run, FailedWith(0x1510058, "Failed to map volumes automatically."));
  EXPECT_THAT(run.Err, HasSubstr("maps space 10003 of the source onto the volume 'vol-1-1' that "
                                 "the view sent held, with ResultPartitionId 102, where "
                                 "AllowMapToExistingVolumes false implies a new volume in free "
                                 "room"));
  EXPECT_EQ(AppliedContexts(Service), Contexts{OpenSource});
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverDisk, SizesTheSpaceThatTheMappingMadeOfTheVolume) {
  // The fake lays Data (10003) into the gap of disk 1 (103), and renumbers the view: the volume
  // made there is 203 in the answer.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --size=25mb"), Succeeded());
  EXPECT_EQ(
      AppliedContexts(Service).at(1),
      (Context{.Size = 25 * MiB, .TargetSpaceId = 203, .SourceSpaceId = BackupData, .Code = 2}));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));

  // No free room of the machine holds 200 MiB: the disk manager maps nothing, and writes over no
  // volume for it.
  EXPECT_THAT(Halvcmd(Recover + "--volume=1-2 --size=200mb"),
              FailedWith(0x1510058, "No free room of the target holds the volume 10003."));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

// Answered a mapping of another source, onto a volume that nothing mapped, the recovery would
// resize that volume: it is refused before any change is planned on its account.
TEST_F(RecoverDisk, RefusesAMappingOfAnotherSourceOrOntoAnotherSpaceBeforeAnyApply) {
  const struct {
    const char* Name;
    /// The checkpoints answered for the one source, Data (10003).
    std::vector<Context> Answered;
    const char* Refusal;
  } cases[] = {
      {"another source, onto C",
       {{.SourceSpaceId = BackupC, .ResultPartitionId = MachineC}},
       "DiskManager.AutomapVolumes in the place of '10003' with an item of '10002'"},
      {"onto no space of the view",
       {{.SourceSpaceId = BackupData, .ResultPartitionId = 9999}},
       "DiskManager.AutomapVolumes in the place of '10003' with the result '9999', which is none "
       "of view.Target.Groups.Spaces.ID that it answered"},
      {"two checkpoints for one source",
       {{.SourceSpaceId = BackupData, .ResultPartitionId = MachineC},
        {.SourceSpaceId = BackupData, .ResultPartitionId = MachineGap}},
       "DiskManager.AutomapVolumes with 2 items for the 1 sent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Service.Handle(AutomapVolumes,
                   [&](ViewPtr&, const std::list<Object>&, const VolumesAutomapOptions&,
                       std::vector<Checkpoint>& volumes, std::vector<Checkpoint>&) {
                     for (const Context& context : c.Answered)
                       volumes.push_back({.Contexts = {std::make_shared<Context>(context)}});
                   });
    const auto run = Halvcmd(Recover + "--volume=1-2 --size=20mb");
    EXPECT_THAT(run, FailedWith(0x1510058, "Failed to map volumes automatically."));
    EXPECT_THAT(run.Err, HasSubstr(c.Refusal));
  }
  EXPECT_EQ(AppliedContexts(Service), (Contexts{OpenSource, OpenSource, OpenSource}));
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverDisk, RefusesAMappingOrAPutAnsweredWithoutItsResultAndDeploysNothing) {
  // Each source comes back unmapped: a task that laid nothing of them would succeed.
  Service.Handle(AutomapVolumes, [](ViewPtr& view, const std::list<Object>& sources,
                                    const VolumesAutomapOptions&, std::vector<Checkpoint>& volumes,
                                    std::vector<Checkpoint>&) {
    for (const Object& source : sources)
      volumes.push_back(
          {.Contexts = {std::make_shared<Context>(Context{.SourceSpaceId = source.ID})}});
    view = std::make_shared<View>(*view);
    view->Script += "AutomapVolumes";
    for (const Object& source : sources)
      view->Script += " " + std::to_string(source.ID.value_or(0));
    view->Script += "\n";
  });
  Service.Handle(AutomapDisks, [](ViewPtr& view, const std::list<Object>& sources,
                                  const DisksAutomapOptions&, std::vector<Checkpoint>& disks) {
    view = std::make_shared<View>(*view);
    view->Script += "AutomapDisks";
    for (const Object& source : sources) {
      disks.push_back({.Contexts = {std::make_shared<Context>()}});
      view->Script += " " + std::to_string(source.ID.value_or(0));
    }
    view->Script += "\n";
  });
  const std::pair<const char*, const char*> unmapped[] = {
      {"--volume=1-1", "the source volume 10002 without its result"},
      {"--volume=1-1 --size=5mb", "the source volume 10002 without its result"},
      {"--disk=1", "the source disk 1 without its result"},
  };
  for (const auto& [options, refusal] : unmapped) {
    const auto run = Halvcmd(Recover + options);
    EXPECT_THAT(run, FailedWith(std::string(options).starts_with("--disk") ? 0x1510059 : 0x1510058,
                                "Failed to map"))
        << options;
    EXPECT_THAT(run.Err, HasSubstr(refusal)) << options;
    EXPECT_THAT(run.Err, HasSubstr("error 0x952730")) << options;
  }
  EXPECT_EQ(AppliedContexts(Service), (Contexts{OpenSource, OpenSource, OpenSource}));

  // Put onto C, and answered without the space: the view as sent, the plan with the put's line.
  // The context that opens the backup plans nothing.
  Service.Handle(Apply, [](ViewPtr& view, Context& context) {
    view = std::make_shared<View>(*view);
    if (context.TargetSpaceId)
      view->Script += "Apply code=0 target=" + std::to_string(*context.TargetSpaceId) +
                      " source=" + std::to_string(context.SourceSpaceId.value_or(0)) + "\n";
  });
  EXPECT_THAT(Halvcmd(Recover + "--volume=1-1 --target_volume=1-1"),
              FailedWith(0x952730,
                         "Asked to plan a volume in space 102, the disk manager answered with a "
                         "view that comes without its result"));
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());

  Service.Fail(AutomapVolumes, Error(0x40011, u"No space fits."));
  EXPECT_THAT(Halvcmd(Recover + "--volume=1-1"), FailedWith(0x1510058, "No space fits."));
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverDisk, LaysTheOptionsOverTheMachinesDefaultsAndAddsTheDrivers) {
  Service.Handle(GetConfiguration, [](const auto&, bool, auto& found) {
    const auto kept = std::make_shared<ConfigurationManagement::ProtectionConfiguration>();
    kept->Restore.RestorePriority.Priority = 2;
    kept->Restore.Additional.ValidateBackupBefore = true;
    kept->Restore.Additional.CheckFileSystemAfter = true;
    kept->Restore.Additional.ChangeSIDAfter = true;
    kept->Restore.Additional.RunBareMetalRestoreTask = false;
    kept->Restore.Additional.RebootAfterOperation = false;
    found = {kept};
  });
  ASSERT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2 --use_registry_defaults --reboot_after "
                                "--process_priority=high --ftp_active --ur_driver=/media/disk.inf "
                                "--ur_path=/srv/drivers --credentials=bo,drv-s3cret"),
              Succeeded());

  EXPECT_EQ(std::get<1>(Service.GetCalls(SetRestoreBackupOptions).at(0)),
            (RestoreBackupOptions{
                .ValidateBefore = true,
                .CheckFS = true,
                .ChangeSid = true,
                .RebootAfterOperation = true,
                .Priority = ConfigurationManagement::PriorityConfiguration{.Priority = 4},
                .RunBareMetalRestore = false,
                .FtpConfiguration = ConfigurationManagement::FtpConnectionConfiguration{
                    .ConnectionMode = 1, .ServerCommandPort = 21}}));
  const auto [view, targets, drivers] = Service.GetCalls(ApplyDrivers).at(0);
  EXPECT_THAT(targets, IsEmpty());
  EXPECT_EQ(drivers,
            (ApplyDriversOptions{.DriversStorages = {{.Path = u"/srv/drivers",
                                                      .Credentials = {u"bo", u"drv-s3cret"}},
                                                     {.Path = u"/media/disk.inf"}}}));
  EXPECT_EQ(DiskCalls(Service).back(), "ApplyDrivers");
}

TEST_F(RecoverDisk, TakesTheDefaultBootModeFromTheEnvironment) {
  ASSERT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2",
                      {.Environment = {{"RESTORE_BOOT_MODE", "bios"}}}),
              Succeeded());
  ASSERT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2 --boot_mode=target",
                      {.Environment = {{"RESTORE_BOOT_MODE", "bios"}}}),
              Succeeded());
  ASSERT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2"), Succeeded());
  const auto copies = Copies(Service);
  ASSERT_THAT(copies, SizeIs(3));
  EXPECT_EQ(std::get<2>(copies[0]).TargetBootMode, 2u);
  EXPECT_EQ(std::get<2>(copies[1]).TargetBootMode, 0u);
  EXPECT_EQ(std::get<2>(copies[2]).TargetBootMode, 0u);

  EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2 --boot_mode=UEFI"),
              FailedWith(0x1512039, "Value 'UEFI' is invalid for parameter 'boot_mode'."));
  EXPECT_THAT(Copies(Service), SizeIs(3));
  EXPECT_THAT(Work.GetTasks(), SizeIs(3));
}

TEST_F(RecoverDisk, RefusesASelectionThatDoesNotHoldTogetherAndSendsNothing) {
  struct Case {
    std::string Options;
    Common::ErrorCode Code;
    std::string Text;
  };
  const auto needs = [](std::string_view name, std::string_view partner) {
    return "Parameter '" + std::string(name) + "' requires parameter '" + std::string(partner) +
           "' to be specified.";
  };
  const auto exclusive = [](std::string_view one, std::string_view other) {
    return "Parameters '" + std::string(one) + "' and '" + std::string(other) +
           "' are mutually exclusive.";
  };
  const auto differ = [](std::string_view name) {
    return "Different number of values for the following parameters: " + std::string(name) + ".";
  };
  const Case cases[] = {
      {"--disk=1,2 --target_disk=3", 0x1510032,
       "The number of disks set in parameter '--disk' is not equal to the number of target disks "
       "that was set in '--target_disk'."},
      {"--target_disk=2", 0x1510019, needs("target_disk", "disk")},
      {"--target_volume=1-1", 0x1510019, needs("target_volume", "volume")},
      {"--volume=1-1,1-2 --target_volume=2-1 --disk=1", 0x1510033,
       "The number of volumes set in parameter '--volume' is not equal to the number of target "
       "volumes that was set in '--target_volume'."},
      {"--volume=1-1 --disk=1", 0x1510019, exclusive("volume", "disk")},
      {"--volume=1-1 --target_volume=2-1 --target_disk=2", 0x1510019,
       exclusive("target_volume", "target_disk")},
      {"--target_mbr_disk=2 --volume=1-1", 0x1510019, needs("target_mbr_disk", "mbr_disk")},
      {"--mbr_disk=1,2 --target_mbr_disk=2 --volume=1-1", 0x1510062,
       "The number of disk MBRs set in parameter '--mbr_disk' is not equal to the number of target "
       "disk MBRs that was set in '--target_mbr_disk'."},
      {"--mbr_disk=1 --disk=1", 0x1510019, exclusive("disk", "mbr_disk")},
      {"--mbr_disk=1", 0x1510019, needs("mbr_disk", "volume")},
      {"--vmdisk_type=scsi", 0x1510019, needs("vmdisk_type", "vmdisk_size")},
      {"--vmdisk_type=scsi,ide --vmdisk_size=1gb", 0x151202A, differ("vmdisk_type")},
      {"--vmdisk_provisioning=thin", 0x1510019, needs("vmdisk_provisioning", "vmdisk_size")},
      {"--vmdisk_provisioning=thin,thick --vmdisk_size=1gb", 0x151202A,
       differ("vmdisk_provisioning")},
      {"--vmdisk_storage=/a", 0x1510019, needs("vmdisk_storage", "vmdisk_size")},
      {"--vmdisk_storage=/a,/b --vmdisk_size=10gb", 0x151202A, differ("vmdisk_storage")},
      {"--volume=1-1 --target_volume=2-1 --start=10mb", 0x1510019,
       exclusive("target_volume", "start")},
      // An empty list would recover nothing, and succeed.
      {"--disk= --target_disk=2", 0x1510042, "Value of parameter 'disk' is empty."},
      {"--volume=", 0x1510042, "Value of parameter 'volume' is empty."},
      {"--mbr_disk= --volume=1-1", 0x1510042, "Value of parameter 'mbr_disk' is empty."},
      {"--volume=1-1 --target_disk=", 0x1510042, "Value of parameter 'target_disk' is empty."},
      {"--disk=1 --target_disk=2 --recovery_mode=fastest", 0x1512020,
       "Value 'fastest' is invalid. Valid values are 'auto, full, incremental, "
       "incremental_with_snapshot'."},
      {"--disk=1 --target_disk=2 --fat16_32=maybe --no_such=1", 0x1512020, ""},
      {"--disk=1 --target_disk=2 --no_such=1", 0x1510050,
       "Parameter 'no_such' is not recognized or not expected."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options);
    EXPECT_THAT(Halvcmd(Recover + each.Options), FailedWith(each.Code, each.Text));
  }
  // "vmdisk_size" alone and a target disk for volumes are accepted.
  ExpectNothingSent();
  EXPECT_THAT(Halvcmd("recover disk --disk=1"),
              FailedWith(0x151002A, "Parameter 'arc' is not defined."));
  ExpectNothingSent();
}

TEST_F(RecoverDisk, FailsForWhatTheLayoutsLackAndPerformsNothing) {
  struct Case {
    std::string Options;
    Common::ErrorCode Code;
    std::string Text;
  };
  const Case cases[] = {
      {"--disk=3 --target_disk=2", 0x1510021, "Failed to find disk ID by the disk's number."},
      {"--volume=1-3 --target_volume=1-1", 0x151001E,
       "Failed to find volume ID by the volume's number."},
      {"--volume=1-3 --target_disk=2 --oss_numbers=false", 0x1510017, "Invalid volume number: 3."},
      {"--volume=1-1 --target_volume=unallocated-1-3", 0x151200F,
       "Failed to find unallocated space on disk 1."},
      {"--volume=1-1 --target_disk=1 --start=10mb", 0x151200F,
       "Failed to find unallocated space on disk 1."},
      {"--volume=Dyn --target_disk=2", 0x1510019, ""},
      // Sectors whose bytes do not fit in 64 bits are refused, never cut to what fits.
      {"--volume=1-1 --target_disk=2 --size=36028797018963968s", 0x1510019, ""},
      {"--volume=1-1 --target_disk=2 --start=36028797018963968s", 0x1510019, ""},
      {"--disk=1 --target_disk=2 --nt_signature=Backup", 0x151004B,
       "Value 'Backup' is invalid for parameter 'nt_signature'."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options);
    EXPECT_THAT(Halvcmd(Recover + each.Options), FailedWith(each.Code, each.Text));
  }
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverDisk, FailsWithTheErrorOfItsTaskOrItsDiskManager) {
  // Without reindexing, the task's run is the only activity.
  const std::string recover = Recover + "--recreate_archive_meta=false --disk=1 --target_disk=2";
  Work.FailEach(Error(0x40004, u"The disk is gone."));
  EXPECT_THAT(Halvcmd(recover), FailedWith(0x40004, "The disk is gone."));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));

  Service.Fail(TaskManagement::TaskManager::Deploy, Error(0x1A3, u"No room for tasks."));
  EXPECT_THAT(Halvcmd(recover), FailedWith(0x1A3, "No room for tasks."));
  EXPECT_THAT(Service.GetMessages(RunNow), SizeIs(1));

  Service.Fail(SetSource, Error(0x40014, u"The password is wrong."));
  EXPECT_THAT(Halvcmd(recover), FailedWith(0x40014, "The password is wrong."));
  EXPECT_EQ(DiskCalls(Service).back(), "SetSource");
  EXPECT_THAT(Work.GetTasks(), SizeIs(2)) << "the refused one is the last";
}

// The backup's disk 1 and the machine's disks 1 and 2 carry the signatures that their numbers give
// them: 0x51A90001 (1370030081) and 0x51A90002 (1370030082).
constexpr std::uint32_t SignatureOfDisk1 = 0x51A90001;
constexpr std::uint32_t SignatureOfDisk2 = 0x51A90002;

TEST_F(RecoverDisk, RefusesATargetSignedOtherwiseThanItsModeAsksAndDeploysNothing) {
  struct Signing {
    std::string Options;
    /// The line after which the target is signed so, and how disk 1 is signed, 0 as it is.
    std::string After;
    std::uint32_t Answered;
    std::uint32_t Disk1;
    std::string Refusal;
  };
  const Signing signings[] = {
      {"--nt_signature=backup", "CopyDisk 1 2\n", SignatureOfDisk2, 0,
       "holds disk 2 (ID 2) with NTSignature 1370030082, where the change implies 1370030081"},
      {"--nt_signature=existing", "CopyDisk 1 2\n", SignatureOfDisk1, 0,
       "holds disk 2 (ID 2) with NTSignature 1370030081, where the view sent held 1370030082"},
      {"--nt_signature=new", "CopyDisk 1 2\n", SignatureOfDisk1, 0,
       "holds disk 2 (ID 2) with NTSignature 1370030081, where the change implies a new "
       "signature"},
      // Another disk's, which is neither the source's nor the target's own.
      {"--nt_signature=auto", "CopyDisk 1 2\n", 7, 7,
       "holds disk 2 (ID 2) with NTSignature 7, where the change implies the source disk's "
       "signature (1370030081), the target disk's own (1370030082), or a new one: 0, or a number "
       "that no other disk carries: disk 1 (ID 1) carries it too"},
      {"", "CopyDisk 1 2\n", 7, 7, "disk 1 (ID 1) carries it too"},
      // The MBR copied after the disk asks a new one again: the one that the copy gave is the
      // target's own by then.
      {"--nt_signature=backup --preserve_mbr", "CopyDisk 1 2 mbr\n", SignatureOfDisk1, 0,
       "holds disk 2 (ID 2) with NTSignature 1370030081, where the change implies a new "
       "signature: 0, or a number other than the source disk's (1370030081) and the target "
       "disk's own (1370030081)"},
  };
  for (const Signing& each : signings) {
    SCOPED_TRACE(each.Options);
    Disks.AlterViews([each](View& view) {
      if (each.Disk1 != 0)
        Fake::SignDisk(*view.Target, 1, each.Disk1);
      if (view.Script.ends_with(each.After))
        Fake::SignDisk(*view.Target, 2, each.Answered);
    });
    EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2 " + each.Options),
                FailedWith(0x952730, each.Refusal));
    EXPECT_THAT(Work.GetTasks(), IsEmpty());
  }
}

TEST_F(RecoverDisk, SignsTheTargetAsTheDiskThatItsModeFollowsAlsoWhereThatDiskCarries0) {
  // COPY follows the source disk, LITE the target's own: each asks 0 where its own disk carries 0
  // (a GPT or blank disk), and neither where only the other disk does.
  const struct {
    const char* Mode;
    std::uint32_t Source;
    std::uint32_t Own;
    std::uint32_t Answered;
    const char* Refusal;
  } cases[] = {
      {"existing", 0, SignatureOfDisk2, SignatureOfDisk2, nullptr},
      {"existing", 0, SignatureOfDisk2, 0,
       "holds disk 2 (ID 2) with NTSignature 0, where the view sent held 1370030082"},
      {"existing", SignatureOfDisk1, 0, 0, nullptr},
      {"backup", 0, SignatureOfDisk2, 0, nullptr},
      {"backup", SignatureOfDisk1, 0, 0,
       "holds disk 2 (ID 2) with NTSignature 0, where the change implies 1370030081"},
  };
  for (const auto& [mode, source, own, answered, refusal] : cases) {
    SCOPED_TRACE(std::string(mode) + " " + std::to_string(source) + " " + std::to_string(own));
    Disks.AlterViews([=](View& view) {
      if (view.Source)
        Fake::SignDisk(*view.Source, 1, source);
      Fake::SignDisk(*view.Target, 2, view.Script.ends_with("CopyDisk 1 2\n") ? answered : own);
    });
    const std::size_t tasks = Work.GetTasks().size();
    const auto run = Halvcmd(Recover + "--disk=1 --target_disk=2 --nt_signature=" + mode);
    if (refusal) {
      EXPECT_THAT(run, FailedWith(0x952730, refusal));
      EXPECT_THAT(Work.GetTasks(), SizeIs(tasks));
    } else {
      EXPECT_THAT(run, Succeeded());
      EXPECT_THAT(Work.GetTasks(), SizeIs(tasks + 1));
    }
  }
}

TEST_F(RecoverDisk, RefusesAnAnswerWithoutTheView) {
  const std::pair<const Binding::MethodDescription&, std::string> cases[] = {
      {GetView, "--disk=1 --target_disk=2"},
      {SetSource, "--disk=1 --target_disk=2"},
      {Apply, "--disk=1 --target_disk=2"},
      {CopyDisk, "--disk=1 --target_disk=2"},
      {SetRestoreBackupOptions, "--disk=1 --target_disk=2"},
      {ApplyDrivers, "--disk=1 --target_disk=2 --ur_path=/srv/drivers"},
      {AutomapDisks, "--disk=1"},
      {AutomapVolumes, "--volume=1-1"},
  };
  for (const auto& [method, options] : cases) {
    const std::string reply = method.Descriptor().ReplyElement();
    SCOPED_TRACE(reply);
    ServeDisks(Service, Model);
    Service.HandlePackets(method, [reply](Fake::Call&) {
      return "<XML_SERIALIZER><" + reply + "><result>AQ==</result></" + reply +
             "></XML_SERIALIZER>";
    });
    EXPECT_THAT(Halvcmd(Recover + options), FailedWith(Binding::Code::UnreadableReply));
  }

  // A view without the machine's disks, or without the backup's once it is the source.
  ServeDisks(Service, Model);
  Service.Handle(GetView,
                 [](ViewPtr& view, const ComputerIdentifier&) { view = std::make_shared<View>(); });
  EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2"),
              FailedWith(Binding::Code::UnreadableReply));
  ServeDisks(Service, Model);
  Service.Handle(SetSource, [](ViewPtr& view, const ComputerIdentifier&) { view->Source = {}; });
  EXPECT_THAT(Halvcmd(Recover + "--disk=1 --target_disk=2"),
              FailedWith(0x952730,
                         "Asked to read its source from 'arl:/machine/vault/sys/B1', "
                         "the disk manager answered with a view that holds no source."));
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

TEST_F(RecoverDisk, GrowsAVolumeOverTheRoomThatItsTargetsPieceGivesNotOverItsSize) {
  // The free disk 2 says it has 400 MiB, on its piece of 99: a volume put there and grown over all
  // its room is planned on the piece, or not at all, whether the view is taken or refused.
  Disks.AlterViews([](View& view) {
    if (view.Script.find("Apply") != std::string::npos)
      return;
    for (const auto& space : view.Target->Groups.at(1)->Spaces) {
      if (!space->SpaceVolume) {
        space->Size = 400 * MiB;
        space->FreeSpace = 400 * MiB;
      }
    }
  });
  const auto run =
      Halvcmd(Recover + "--volume=1-2 --target_volume=unallocated-2-1 --use_all_space");
  for (const Context& context : AppliedContexts(Service))
    EXPECT_LE(context.Size.value_or(0), 99 * MiB);
  if (run.Status == 0) {
    EXPECT_EQ(AppliedContexts(Service).at(2),
              (Context{.Size = 99 * MiB, .TargetSpaceId = 207, .Code = 2}));
  }
}

TEST_F(RecoverDisk, TakesTheWholeRoomWhereverTheDiskManagerLaidTheVolume) {
  // The free disk 2 is 99 MiB of room from 1 MiB (107); the backup's Data (10003) takes 20 MiB.
  // Where no offset is asked, the disk manager lays the volume where it likes in its room: at its
  // start, a sector past it, halfway in or on the last sector where it fits. `--use_all_space`
  // takes the whole room, from 1 MiB to 100 MiB, and with a start the room from there to its end,
  // in a revision that moves the volume and sizes it at once. An offset counts from the start of
  // the free space right in front of the volume, however the disk manager split the room there;
  // where the start lies in front of that free space, the volume first moves to its start, a
  // revision each, and the last revision moves it from there.
  const std::string intoTheRoom = "--volume=1-2 --target_volume=unallocated-2-1 --use_all_space";
  const std::string fromAStart = "--volume=1-2 --target_disk=2 --start=50mb --use_all_space";
  const std::string fromFurtherIn = "--volume=1-2 --target_disk=2 --start=20mb --use_all_space";
  // The offset and the size of each revision after the mapping (0 for a size not asked).
  using Revisions = std::vector<std::pair<std::optional<std::uint64_t>, std::uint64_t>>;
  const auto whole = std::pair(std::optional<std::uint64_t>(0), 99 * MiB);
  const auto moved = std::pair(std::optional<std::uint64_t>(49 * MiB), 50 * MiB);
  const auto toItsFront = std::pair(std::optional<std::uint64_t>(0), std::uint64_t{0});
  const auto movesThenWhole = [&](std::size_t moves) {
    Revisions revisions(moves, toItsFront);
    revisions.push_back(whole);
    return revisions;
  };
  const std::string atTheEnd = "on the last sector where it fits";
  const std::string halfway = "halfway into its room";
  const std::string aSectorIn = "a sector past the start of its room";
  struct Case {
    std::string Choice;
    std::string Options;
    Revisions Expected;
    bool Split = false;
  };
  const Case cases[] = {
      {"", intoTheRoom, {{std::nullopt, 99 * MiB}}},
      {aSectorIn, intoTheRoom, {whole}},
      {halfway, intoTheRoom, {whole}},
      {atTheEnd, intoTheRoom, {whole}},
      // Laid at 80 MiB, with the room in front split in two at each whole MiB halfway (at 40 MiB,
      // then at 20, 10, 5, 3 and 2 once it moved to each), until the free space right in front
      // starts at 1 MiB; laid at 40.5 MiB, the same from 20 MiB.
      {atTheEnd, intoTheRoom, movesThenWhole(6), true},
      {halfway, intoTheRoom, movesThenWhole(5), true},
      {"", fromAStart, {{std::nullopt, 99 * MiB}, moved}},
      {aSectorIn, fromAStart, {{std::nullopt, 99 * MiB - 512}, moved}},
      {halfway, fromAStart, {{std::nullopt, 59 * MiB + 512 * 1024}, moved}},
      {atTheEnd, fromAStart, {{std::nullopt, 20 * MiB}, moved}},
      {atTheEnd, fromAStart, {{std::nullopt, 20 * MiB}, {10 * MiB, 50 * MiB}}, true},
      {atTheEnd, fromFurtherIn, {{std::nullopt, 20 * MiB}, toItsFront, {0, 80 * MiB}}, true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options + " laid " + (each.Choice.empty() ? "at the start" : each.Choice) +
                 (each.Split ? ", its room split" : ""));
    const std::string choice = "where the new volume starts, " + each.Choice;
    Disks.AnswerWithOtherChoices([&](const std::string& one) {
      return one == choice ||
             (each.Split && (one == "how the free room is split, each stretch in two free spaces" ||
                             one == "every choice at once, each as above"));
    });
    Disks.SetMachine(Machine());
    const std::size_t applied = AppliedContexts(Service).size();

    ASSERT_THAT(Halvcmd(Recover + each.Options), Succeeded());
    const Contexts contexts = AppliedContexts(Service);
    ASSERT_GE(contexts.size(), applied + 2);
    EXPECT_EQ(contexts.at(applied + 1), (Context{.TargetSpaceId = MachineFreeDisk,
                                                 .SourceSpaceId = BackupData,
                                                 .TargetBootMode = 0}));
    Revisions revisions;
    for (std::size_t i = applied + 2; i < contexts.size(); ++i) {
      EXPECT_EQ(contexts[i].Code, 2u);
      revisions.emplace_back(contexts[i].Offset, contexts[i].Size.value_or(0));
    }
    EXPECT_EQ(revisions, each.Expected);
    // What is performed: the volume where it was asked to start, or at the room's start, to the
    // room's end at 100 MiB, and no free room left in front of it in the room.
    const std::uint64_t start = each.Options == intoTheRoom  ? MiB
                                : each.Options == fromAStart ? 50 * MiB
                                                             : 20 * MiB;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> volumes;
    const ViewPtr performed = PerformedView();
    for (const auto& space : performed->Target->Groups.at(1)->Spaces) {
      if (space->SpaceVolume)
        volumes.emplace_back(space->SubDisks.at(0)->Start, space->SubDisks.at(0)->Size);
    }
    EXPECT_EQ(volumes, (std::vector{std::pair(start, 100 * MiB - start)}));
    const std::vector<std::string> taken = Disks.TakeOtherChoices();
    // A put that lays the volume and splits the room at once takes both choices in one answer.
    if (!each.Choice.empty()) {
      EXPECT_THAT(taken, Contains(HasSubstr(each.Split ? "every choice at once" : choice)));
    }
  }
}

TEST_F(RecoverDisk, TakesTheWholeRoomOfADynamicFreeSpaceOverEachFreePieceInFront) {
  // A dynamic group lists its free pieces after its volumes, and may gather several stretches of
  // a disk in one free space: a revision's offset counts from the free piece that ends where the
  // volume starts on its disk, whatever the list's order. Data (20 MiB) put into the free 99 MiB
  // of the dynamic disk 3, laid at its end with the room in front split, moves over each free
  // piece in front and then takes the whole room.
  Fake::DiskLayout machine = Machine();
  machine.AddDynamicGroup({3});
  for (const bool split : {false, true}) {
    SCOPED_TRACE(split ? "its room split" : "its room whole");
    Disks.AnswerWithOtherChoices([&](const std::string& one) {
      return one == "where the new volume starts, on the last sector where it fits" ||
             (split && (one == "how the free room is split, each stretch in two free spaces" ||
                        one == "every choice at once, each as above"));
    });
    Disks.SetMachine(machine);
    const std::size_t applied = AppliedContexts(Service).size();

    ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_volume=unallocated-dyn1 --use_all_space"),
                Succeeded());
    const Contexts contexts = AppliedContexts(Service);
    ASSERT_GE(contexts.size(), applied + 3);
    EXPECT_EQ(contexts.back(), (Context{.Offset = 0,
                                        .Size = 99 * MiB,
                                        .TargetSpaceId = contexts.back().TargetSpaceId,
                                        .Code = 2}));
    // Laid at 80 MiB, the unsplit room takes one revision; split, one more for each free piece
    // that the move reaches before the one from 1 MiB.
    EXPECT_EQ(contexts.size() - applied > 3, split);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> volumes;
    const ViewPtr performed = PerformedView();
    for (const auto& group : performed->Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (space->SpaceVolume && space->SubDisks.at(0)->DiskID == 3)
          volumes.emplace_back(space->SubDisks.at(0)->Start, space->SubDisks.at(0)->Size);
      }
    }
    EXPECT_EQ(volumes, (std::vector{std::pair(MiB, 99 * MiB)}));
    Disks.TakeOtherChoices();
  }
}

TEST_F(RecoverDisk, StopsAMoveToTheStartAskedWhereTheFreeSpaceRightInFrontHoldsLessThanItsHalf) {
  // Laid at the end of its room, the volume has a free space of one sector right in front of it
  // after every answer, from which each revision counts. The documents bound that split as they
  // bound every move over a room: after a revision to the start of the free space right in front,
  // that free space holds at least half of the room still in front, so the second revision is not
  // asked. The refusal names that free space and what it holds, as every move's does.
  Disks.AnswerLeavingAtEachStretchEnd(512, [](const std::string& choice) {
    return choice == "where the new volume starts, on the last sector where it fits" ||
           choice == "every choice at once, each as above";
  });
  const auto run = Halvcmd(Recover + "--volume=1-2 --target_disk=2 --start=50mb --use_all_space");
  EXPECT_THAT(run, FailedWith(0x952730, "answered revision 1 of the volume 'vol-2-1'"));
  EXPECT_THAT(
      run,
      FailedWith(0x952730, "of which the free space right in front of it, 409, holds 512 bytes"));
  const Contexts contexts = AppliedContexts(Service);
  EXPECT_EQ(std::ranges::count_if(contexts, [](const Context& each) { return each.Offset == 0u; }),
            1);
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
}

}  // namespace
}  // namespace Testing
