/*
 * Runs the recover smart_disk command line against a fake service and checks the calls that reach
 * its disk manager, or the error that the line prints. The fixture serves the backup and the
 * machine, a test replaces single handlers where it needs another answer, runs Halvcmd, and then
 * reads what the service recorded. AppliedContexts and Patterns turn those records into lists that
 * can be compared whole. The records add up over the runs of one test, so counts and indices there
 * take in the earlier runs too.
 */
#include <functional>

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "interfaces/disk.h"
#include "remoting/script/request_script.h"
#include "tests/cli/recover/served_disks.h"
#include "tests/cli/support/cli_test.h"
#include "tests/cli/support/managed_machine.h"
#include "tests/support/fake_service/disks/disk_manager.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using namespace DiskManagement::DiskManager;
using Common::Error;
using Fake::MiB;
using TaskManagement::TaskManager::RunNow;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using Text = std::u16string;
using Names = std::vector<std::string>;
using ViewPtr = std::shared_ptr<View>;
using Contexts = std::vector<Context>;
using Disks = std::vector<std::shared_ptr<Disk>>;
using Spaces = std::vector<std::shared_ptr<Space>>;

// Tests append their options directly, so this text has to end in a blank.
const std::string Recover = "recover smart_disk " + RecoverFrom;

// The backup's spaces C and Data; the machine's C, free space and D.
constexpr std::uint32_t BackupC = 10002;
// Spaces of the backup are numbered from the ten thousands and those of the machine from the
// hundreds, so a source taken for a target shows up in a comparison at once.
constexpr std::uint32_t BackupData = 10003;
// The numbers hold for a freshly opened view. After a change the fake numbers the spaces anew (C,
// which was 102, would be 202), unless the test calls ReuseIds first.
constexpr std::uint32_t MachineC = 102;
constexpr std::uint32_t MachineGap = 103;
constexpr std::uint32_t MachineD = 104;

// Drops the view from each recorded Apply and keeps the order of the calls. A run's first context
// is the one that opens the backup: it has Code 3 and names no space.
Contexts AppliedContexts(Fake::FakeService& service) {
  Contexts contexts;
  for (const auto& [view, context] : service.GetCalls(Apply))
    contexts.push_back(context);
  return contexts;
}

/// The patterns that the disk manager was asked about, by the call.
std::vector<Text> Patterns(Fake::FakeService& service) {
  // The result is grouped by the kind of call, source disks first and target volumes last, and not
  // by time. An expected list such as "target disk 1 of 0" before "source volume 1-2" therefore
  // says nothing about which was asked first.
  std::vector<Text> patterns;
  for (const auto& call : service.GetCalls(FindSourceDisksByPattern))
    patterns.push_back(u"source disk " + std::get<1>(call));
  // The number after "of" is the source that the target is looked for. It is the disk's or the
  // space's ID, as in "target disk 2 of 1" or "target volume C: of 10003", and 0 where volumes go
  // to a target disk.
  for (const auto& call : service.GetCalls(FindTargetDisksByPattern))
    patterns.push_back(u"target disk " + std::get<1>(call) + u" of " +
                       Common::Utf8ToUtf16(std::to_string(std::get<2>(call))));
  for (const auto& call : service.GetCalls(FindSourceSpacesByPattern))
    patterns.push_back(u"source volume " + std::get<1>(call));
  for (const auto& call : service.GetCalls(FindTargetSpacesByPattern))
    patterns.push_back(u"target volume " + std::get<1>(call) + u" of " +
                       Common::Utf8ToUtf16(std::to_string(std::get<2>(call))));
  return patterns;
}

class RecoverSmartDisk : public CliTest {
protected:
  // Service and Model come from the base class, which is built before this member, so the handlers
  // are in place before a test body starts.
  RecoverSmartDisk() : Served(ServeDiskBackups(Service, Model)) {}

  // Kept so that a test can exchange the backup or the machine, or change how spaces are numbered,
  // before it runs a line.
  Fake::DiskManager Served;
};

TEST_F(RecoverSmartDisk, CopiesTheDisksThatThePatternsNameAndPerformsTheViewInATask) {
  // The source is named by its text name and the target by its number, so both forms of a disk
  // pattern pass through one run.
  ASSERT_THAT(Halvcmd(Recover + "--disk=disk-1 --target_disk=2 --preserve_mbr --oss_numbers "
                                "--nt_signature=existing --silent_mode=on"),
              Succeeded());
  // The backup has to be set as the source of the view before patterns are asked about, since they
  // are resolved against that view. The recovery's options come last, after the copies.
  EXPECT_EQ(DiskManagerCalls(Service),
            (Names{"GetView", "SetSource", "Apply", "FindSourceDisksByPattern",
                   "FindTargetDisksByPattern", "CopyDisk", "CopyDisk", "SetRestoreBackupOptions"}));
  EXPECT_EQ(Patterns(Service), (std::vector<Text>{u"source disk disk-1", u"target disk 2 of 1"}));

  std::vector<std::tuple<std::uint32_t, std::uint32_t, CopyDiskOptions>> copies;
  // The view is left out of the comparison, and only the pair of disks and the options of the copy
  // are kept.
  for (const auto& [view, source, target, options] : Service.GetCalls(CopyDisk))
    copies.emplace_back(source, target, options);
  // With --preserve_mbr the pair 1 to 2 is copied twice: first the disk, where the signature mode
  // "existing" arrives as NT_SIGNATURE_LITE, and then the MBR alone, with NT_SIGNATURE_NEW
  // whatever was typed. The order counts, as the MBR goes onto the disk that the first copy laid
  // out.
  EXPECT_EQ(
      copies,
      (decltype(copies){
          {1,
           2,
           {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_LITE, .DisableVolumesResize = true}},
          {1, 2, {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_NEW, .MBROnly = true}},
      }));

  // An assertion, as the next line reads the first task and would go past the end of an empty
  // list.
  ASSERT_THAT(Work.GetTasks(), SizeIs(1));
  const TaskManagement::Task task = Work.GetTasks()[0];
  EXPECT_EQ(task.Name, u"Recovery task (halvcmd)");
  EXPECT_EQ(task.Category, "Halvcmd recovery");
  EXPECT_EQ(task.Attributes, (std::map<Text, Text>{{u"Autodeletion", u""}}));
  // The silent mode does not travel with the call that starts the task. It is stored with the
  // request inside the task's script, where the next check finds it.
  EXPECT_THAT(Service.GetMessages(RunNow).at(0).Properties, IsEmpty());
  // The cast to a reference throws when the task holds another kind of script, which fails the
  // test as well.
  EXPECT_EQ(dynamic_cast<const Binding::RequestScript&>(*task.Script).GetCall().Properties,
            (std::map<std::string, Text>{{"{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}", u"1"}}));
}

TEST_F(RecoverSmartDisk, PairsEachTargetVolumeWithTheSourceThatWasFoundInItsPlace) {
  // Plans without renumbering, so that both targets keep the IDs that were found.
  Served.ReuseIds();
  // One pattern names both volumes of the backup's first disk.
  Service.Handle(FindSourceSpacesByPattern, [](const ViewPtr& view, const Text&, Spaces& found) {
    // The answer starts with a null entry. It must be passed over without taking a place in the
    // pairing, or C would not meet the first target pattern.
    found = {nullptr};
    // The group also holds the free space of the disk, which has no SpaceVolume, so just C and
    // Data are answered.
    for (const auto& space : view->Source->Groups.at(0)->Spaces) {
      if (space->SpaceVolume)
        found.push_back(space);
    }
  });
  // Pairs are made by position among the volumes found, not among the patterns typed. One source
  // pattern gives C and Data, so C takes the first target pattern (the machine's D) and Data the
  // second (the machine's C).
  ASSERT_THAT(Halvcmd(Recover + "--volume=vol-1-* --target_volume=oss_number#1-2,C: --type=primary "
                                "--boot_mode=bios"),
              Succeeded());
  // Each target pattern is asked for together with the source that will go there: 10002 for the
  // first and 10003 for the second.
  EXPECT_EQ(Patterns(Service),
            (std::vector<Text>{u"source volume vol-1-*", u"target volume oss_number#1-2 of 10002",
                               u"target volume C: of 10003"}));
  // After the opening context come the two puts, C into 104 and Data into 102, each with boot mode
  // 2 for "bios". The type "primary" follows in a context of its own with Code 2, and just for the
  // last pair.
  EXPECT_EQ(
      AppliedContexts(Service),
      (Contexts{
          {.Code = 3},
          {.TargetSpaceId = MachineD, .SourceSpaceId = BackupC, .TargetBootMode = 2},
          {.TargetSpaceId = MachineC, .SourceSpaceId = BackupData, .TargetBootMode = 2},
          {.Primary = true, .TargetSpaceId = MachineC, .SourceSpaceId = BackupData, .Code = 2}}));
  EXPECT_THAT(Work.GetTasks(), SizeIs(1));
}

TEST_F(RecoverSmartDisk, TakesTheVolumesThatAGuidOrABareNumberNames) {
  // The backup's Data and the machine's D carry GUIDs, which the disk manager reads as patterns.
  Fake::DiskLayout backup;
  // The spaces stand in the same order as in the fixture's layouts, so that Data is still 10003
  // and the machine's D still 104 and the constants above stay valid.
  backup.AddDisk(1, 80 * MiB)
      .Volume({.Letter = u"C", .Size = 30 * MiB})
      .Volume({.Label = u"Data",
               .Size = 20 * MiB,
               .Guid = Common::MakeGuid("DA7A0000-0000-4000-8000-000000000001")});
  backup.AddDisk(2, 50 * MiB).Volume({.Letter = u"E", .Size = 10 * MiB});
  Served.AddBackup(std::u16string(SliceOfB1), backup, u"arc-s3cret");
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB})
      .Free(30 * MiB)
      .Volume({.Letter = u"D",
               .Size = 20 * MiB,
               .Guid = Common::MakeGuid("D0000000-0000-4000-8000-00000000000D")});
  Served.SetMachine(machine);
  Served.ReuseIds();

  // Both sides are named by GUID here, in the plain form without braces.
  ASSERT_THAT(Halvcmd(Recover + "--volume=DA7A0000-0000-4000-8000-000000000001 "
                                "--target_volume=D0000000-0000-4000-8000-00000000000D"),
              Succeeded());
  // A bare number is the volume's own number on its disk. Of the backup's volumes just Data has
  // the number 2, as C and E are both 1, so the name is unambiguous.
  ASSERT_THAT(Halvcmd(Recover + "--volume=2 --target_volume=D0000000-0000-4000-8000-00000000000D"),
              Succeeded());
  const Contexts applied = AppliedContexts(Service);
  // Each run applies its context first, then the recovery.
  ASSERT_THAT(applied, SizeIs(4));
  // Contexts 0 and 2 open the backup for the first and the second run, so the puts are 1 and 3. No
  // type, size or start was typed, hence no context with Code 2 follows.
  for (const std::size_t recovery : {1u, 3u}) {
    EXPECT_EQ(applied[recovery].SourceSpaceId, BackupData);
    EXPECT_EQ(applied[recovery].TargetSpaceId, MachineD);
  }
  EXPECT_THAT(Work.GetTasks(), SizeIs(2));
}

TEST_F(RecoverSmartDisk, StartsEachMachineFromTheOffsetAsTyped) {
  ManagedMachine alpha(Service);
  ManagedMachine beta(Service);
  // Each machine plans the recovery with its own disk manager, so each needs the backup and the
  // disks served on its own service.
  ServeDiskBackups(alpha.Service, alpha.Model);
  ServeDiskBackups(beta.Service, beta.Model);
  // The addresses on the line are names. They can be followed to the two machines because the
  // service that the line connects to lists them under these names.
  RegisterMachines(Service,
                   {{.ID = alpha.Id, .Info = {.Name = u"alpha"}, .MachineAddress = alpha.Address},
                    {.ID = beta.Id, .Info = {.Name = u"beta"}, .MachineAddress = beta.Address}});

  // The start is counted from the beginning of the disk, but the offset is sent relative to the
  // space. The gap begins at 41 MiB (1 MiB in front and 40 MiB of C), so 45 MiB becomes 4 MiB.
  // Were the typed value overwritten by that result for alpha, beta would start from 4 instead of
  // 45.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_disk=1 --start=45mb --size=10mb "
                                "--type=active --service=hms --address=alpha,beta"),
              Succeeded());
  for (ManagedMachine* machine : {&alpha, &beta}) {
    // Volumes are sent to a disk here, so the target disk is asked for with 0 in place of a
    // source.
    EXPECT_EQ(Patterns(machine->Service),
              (std::vector<Text>{u"target disk 1 of 0", u"source volume 1-2"}));
    // The fake renumbers after a change: the new volume is 203 among the spaces from 201.
    EXPECT_EQ(
        AppliedContexts(machine->Service),
        (Contexts{{.Code = 3},
                  {.TargetSpaceId = MachineGap, .SourceSpaceId = BackupData, .TargetBootMode = 0},
                  {.Offset = 4 * MiB,
                   .Size = 10 * MiB,
                   .Active = true,
                   .TargetSpaceId = 203,
                   .SourceSpaceId = BackupData,
                   .Code = 2}}));
    EXPECT_THAT(machine->Work.GetTasks(), SizeIs(1));
  }

  // Compared whole: this is no "active", and changes nothing.
  ASSERT_THAT(Halvcmd(Recover + "--volume=1-2 --target_disk=2 --type=šctive"), Succeeded());
  // The opening context and the put, and no Code 2 after them. This run goes to the service
  // itself, where the run before applied nothing, so the count is its own.
  EXPECT_THAT(AppliedContexts(Service), SizeIs(2));
}

TEST_F(RecoverSmartDisk, HasTheDiskManagerMapWhatThePatternsNameWhenNoTargetIsGiven) {
  // Without a target the patterns are used to find the sources alone, and their IDs are handed
  // over for the disk manager to place.
  ASSERT_THAT(Halvcmd(Recover + "--volume=C,1-2 --boot_mode=uefi --recovery_mode=incremental"),
              Succeeded());
  ASSERT_THAT(Halvcmd(Recover + "--disk=2"), Succeeded());

  const auto [view, volumes, volumeOptions, placed, mbrs] = Service.GetCalls(AutomapVolumes).at(0);
  // The patterns "C" and "1-2" arrive as the IDs 10002 and 10003, in the order in which they were
  // typed.
  EXPECT_EQ(volumes, (std::list<Object>{{.ID = BackupC}, {.ID = BackupData}}));
  // The boot mode "uefi" is sent as 3, and the incremental mode turns on the rollback in the
  // options of the mapping.
  EXPECT_EQ(volumeOptions,
            (VolumesAutomapOptions{.TargetBootMode = 3, .UseIncrementalRollback = true}));
  // Unlike "recover disk", the mode does not reach the recovery's settings.
  EXPECT_FALSE(std::get<1>(Service.GetCalls(SetRestoreBackupOptions).at(0)).UseIncrementalRestore);

  // The second run names a disk, so the mapping is that of disks. The source is given by its ID
  // alone.
  EXPECT_EQ(std::get<1>(Service.GetCalls(AutomapDisks).at(0)), (std::list<Object>{{.ID = 2}}));
  // One task for each of the two runs.
  EXPECT_THAT(Work.GetTasks(), SizeIs(2));
}

TEST_F(RecoverSmartDisk, RefusesWhatDoesNotHoldTogetherAndSendsNothing) {
  // One line to refuse: what is appended to Recover, the error's code and the message to find.
  struct Case {
    std::string Options;
    Common::ErrorCode Code;
    std::string Text;
  };
  // The cases cover a target without a source, options that exclude or require each other, lists
  // with nothing in them, and an option that this command does not have.
  const Case cases[] = {
      {"--target_disk=2", 0x151001F,
       "Not enough parameters to perform disk recovery from the backup archive."},
      {"--volume=C --target_volume=D --start=1mb", 0x1510019,
       "Parameters 'target_volume' and 'start' are mutually exclusive."},
      // Disks take no target volumes, and would be left out beside volumes.
      {"--disk=1 --target_volume=D", 0x1510019,
       "Parameter 'target_volume' requires parameter 'volume' to be specified."},
      {"--disk=1 --volume=C", 0x1510019, "Parameters 'volume' and 'disk' are mutually exclusive."},
      // An empty list would name nothing, and succeed.
      {"--disk=", 0x1510042, "Value of parameter 'disk' is empty."},
      {"--volume=", 0x1510042, "Value of parameter 'volume' is empty."},
      {"--volume=C --target_disk=", 0x1510042, "Value of parameter 'target_disk' is empty."},
      {"--volume=C --target_volume=", 0x1510042, "Value of parameter 'target_volume' is empty."},
      {"--disk=1 --retry_count=2", 0x1512010, "Parameter 'retry_delay' is not defined."},
      {"--disk=1 --mbr_disk=1", 0x1510050,
       "Parameter 'mbr_disk' is not recognized or not expected."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options);
    // An expectation and not an assertion, so that one failing case does not hide those after it.
    // The trace above names the case.
    EXPECT_THAT(Halvcmd(Recover + each.Options), FailedWith(each.Code, each.Text));
  }
  // Written out in full, as Recover already names the archive and could not show what happens
  // without one.
  EXPECT_THAT(Halvcmd("recover smart_disk --disk=1"),
              FailedWith(0x151002A, "Parameter 'arc' is not defined."));
  // Checked once for all the runs above, since the service keeps every call: each line was refused
  // on its own terms, before a view was opened.
  EXPECT_THAT(DiskManagerCalls(Service), IsEmpty());
}

TEST_F(RecoverSmartDisk, FailsForPatternsThatTheDiskManagerCannotResolve) {
  // Builds the whole message for a pattern that stays unresolved. The further lines of an error
  // are printed behind a bar, which is why the text holds "| " after its line breaks.
  const auto pattern = [](std::string_view typed, std::string_view reason) {
    return "Cannot resolve pattern '" + std::string(typed) + "': " + std::string(reason) +
           "\n| \n| For the details, see 'mms.log'.";
  };
  // There is a reason for no source, for no target and for several targets, but none for several
  // sources: a source pattern may name many, while a target has to be one.
  const std::string noSource =
      "According to the media's configuration settings, there are no disks and/or volumes in the "
      "image that can be recovered to the machine. Please adjust the media's configuration file "
      "to define the recovery source more accurately, or re-create the image with the missing "
      "components included.";
  const std::string noTarget =
      "According to the media's configuration settings, there are no available target disks "
      "and/or volumes to recover the image to the machine. Please adjust the media's "
      "configuration file to define the recovery destination more accurately, or make changes to "
      "the machine's configuration to add missing components.";
  const std::string severalTargets =
      "According to the media's configuration settings, there is more than one possible target "
      "disk and/or volume to recover the image to the machine. Please adjust the media's "
      "configuration file to define the recovery destination more accurately, or make changes to "
      "the machine's configuration to discard excessive components.";
  // The message for a pattern that the disk manager itself refuses. It names the side and the
  // option, not the pattern.
  const auto unrecognized = [](std::string_view side, std::string_view option) {
    return "Cannot recognize the value of the " + std::string(side) + " identifier '--" +
           std::string(option) +
           "'. Ensure that it is specified correctly in the configuration file.";
  };
  // Shared by the cases in which the disk manager fails the call, and by the last check, which
  // looks for this very error in the output.
  const Error refusal(0x40021, u"The pattern is malformed.");

  struct Case {
    std::string Options;
    // Changes the service for one case. Left empty, the fake resolves the patterns in its usual
    // way.
    std::function<void(Fake::FakeService&)> Serve;
    Common::ErrorCode Code;
    std::string Text;
  };
  const Case cases[] = {
      {"--volume=Dätä", {}, 0x1512034, pattern("Dätä", noSource)},
      {"--disk=9", {}, 0x1512034, pattern("9", noSource)},
      {"--volume=C --target_volume=Z:", {}, 0x1512034, pattern("Z:", noTarget)},
      {"--disk=1 --target_disk=7", {}, 0x1512034, pattern("7", noTarget)},
      // Each is quoted as the line shows it, a secret's name inside keeping back what follows.
      {"'--volume=x--password=Qz8pw7Kv'", {}, 0x1512034, pattern("x--password=*", noSource)},
      {"'--disk=a --password Qz8pw7Kv'", {}, 0x1512034, pattern("a --password*", noSource)},
      {"--disk=1 '--target_disk=x--password=Qz8pw7Kv'",
       {},
       0x1512034,
       pattern("x--password=*", noTarget)},
      {"--disk=1 --target_disk=*",
       [](Fake::FakeService& service) {
         service.Handle(FindTargetDisksByPattern,
                        [](const ViewPtr& view, const Text&, std::uint32_t, Disks& found) {
                          // Answers with all the target disks, so a single source has several
                          // places to go.
                          found = view->Target->Disks;
                        });
       },
       0x1512034, pattern("*", severalTargets)},
      {"--volume=C,1-2 --target_volume=D",
       {},
       0x1510033,
       "The number of volumes set in parameter '--volume' is not equal to the number of target "
       "volumes that was set in '--target_volume'."},
      {"--disk=1,2 --target_disk=2",
       {},
       0x1510032,
       "The number of disks set in parameter '--disk' is not equal to the number of target disks "
       "that was set in '--target_disk'."},
      {"--volume=C",
       [&](Fake::FakeService& service) { service.Fail(FindSourceSpacesByPattern, refusal); },
       0x1510019, unrecognized("source", "volume")},
      {"--volume=C --target_disk=2",
       [&](Fake::FakeService& service) { service.Fail(FindTargetDisksByPattern, refusal); },
       0x1510019, unrecognized("target", "target_disk")},
      {"--volume=C --target_disk=d2 --start=200mb",
       [](Fake::FakeService& service) {
         service.Handle(FindTargetDisksByPattern,
                        [](const ViewPtr& view, const Text&, std::uint32_t, Disks& found) {
                          // The list counts from 0, so this is disk 2. The pattern "d2" is
                          // resolved, and the failure comes later, when a free space at 200 MiB is
                          // looked for there. The message quotes the disk as typed.
                          found = {view->Target->Disks.at(1)};
                        });
       },
       0x151200F, "Failed to find unallocated space on disk d2."},
      // A disk manager that contradicts itself: a twin, or another disk than the number names.
      {"--disk=1 --target_disk=2",
       [](Fake::FakeService& service) {
         service.Handle(FindSourceDisksByPattern,
                        [](const ViewPtr& view, const Text&, Disks& found) {
                          // The same disk twice. Taken as it is, the answer would be two sources
                          // for one target.
                          found = {view->Source->Disks.at(0), view->Source->Disks.at(0)};
                        });
       },
       0x1512071, "the disk manager answered with the item 1 (disk-1) twice"},
      // The pattern as the line shows it, a secret's name inside keeping back what follows.
      {"'--disk=x--password=Qz8pw7Kv' --target_disk=2",
       [](Fake::FakeService& service) {
         service.Handle(FindSourceDisksByPattern,
                        [](const ViewPtr& view, const Text&, Disks& found) {
                          found = {view->Source->Disks.at(0), view->Source->Disks.at(0)};
                        });
       },
       0x1512071, "Asked for what 'x--password=*' names"},
      {"--disk=1 --target_disk=2",
       [](Fake::FakeService& service) {
         service.Handle(FindTargetDisksByPattern,
                        [](const ViewPtr& view, const Text&, std::uint32_t, Disks& found) {
                          // This is disk 3, while the bare number 2 can be looked up in the view
                          // and names disk 2. The answer is held against that and refused.
                          found = {view->Target->Disks.at(2)};
                        });
       },
       0x1512071, "Asked for what '2' names, disk 2, the disk manager answered with disk 3"},
      // A GUID that no volume carries names none, whatever the disk manager picks for it.
      {"--volume=D15C0000-0000-4000-8000-0000000000FF --target_disk=2",
       [](Fake::FakeService& service) {
         service.Handle(FindSourceSpacesByPattern,
                        [](const ViewPtr& view, const Text&, Spaces& found) {
                          // This is C, space 10002, which carries another GUID or none, so the
                          // answer cannot be what was asked for.
                          found = {view->Source->Groups.at(0)->Spaces.at(0)};
                        });
       },
       0x1512071,
       "Asked for what 'D15C0000-0000-4000-8000-0000000000FF' names, no space, the disk manager "
       "answered with 1-1 (C) in space 10002 ('vol-1-1'). Nothing was done."},
      {"--volume=C --target_volume={d15c0000-0000-4000-8000-0000000000ff}",
       [](Fake::FakeService& service) {
         service.Handle(FindTargetSpacesByPattern,
                        [](const ViewPtr& view, const Text&, std::uint32_t, Spaces& found) {
                          // The machine's first disk holds C, the gap and D in this order, so
                          // index 2 is D, space 104. The GUID is typed in braces and small letters
                          // here and is still read as a GUID.
                          found = {view->Target->Groups.at(0)->Spaces.at(2)};
                        });
       },
       0x1512071,
       "Asked for what '{d15c0000-0000-4000-8000-0000000000ff}' names, no space, the disk "
       "manager answered with 1-2 (D) in space 104 ('vol-1-2')."},
      // A bare number is a volume's own number: the backup's 2 is Data, and its 1 is C and E.
      {"--volume=2 --target_disk=2",
       [](Fake::FakeService& service) {
         service.Handle(FindSourceSpacesByPattern,
                        [](const ViewPtr& view, const Text&, Spaces& found) {
                          // The second group is the backup's second disk and its first space is E,
                          // number 1, where number 2 was asked for.
                          found = {view->Source->Groups.at(1)->Spaces.at(0)};
                        });
       },
       0x1512071,
       "Asked for what '2' names, 1-2 in space 10003 ('vol-1-2'), the disk manager answered with "
       "2-1 (E) in space 10006 ('vol-2-1')."},
      {"--volume=1 --target_disk=2",
       {},
       0x1510019,
       "'1' names more than one volume: 1-1 (C) in space 10002, 2-1 (E) in space 10006."},
      // A pattern that finds nothing is quoted as the line shows it, with what it keeps back.
      {"--volume=x--password=pw --target_disk=2",
       {},
       0x1512034,
       "Cannot resolve pattern 'x--password=*'"},
      {"--disk=1 --target_disk=x--password=pw",
       {},
       0x1512034,
       "Cannot resolve pattern 'x--password=*'"},
      // Two sources into one target: the second would overwrite the first.
      {"--volume=C,1-2 --target_volume=C:,1-1",
       {},
       0x1510019,
       "Parameter 'target_volume' names one space more than once: 'C:' and '1-1'."},
      {"--disk=1,2 --target_disk=2,disk-2",
       {},
       0x1510019,
       "Parameter 'target_disk' names one disk more than once: '2' and 'disk-2'."},
      {"--volume=C --target_disk=3,disk-3",
       {},
       0x1510019,
       "Parameter 'target_disk' names one disk more than once: '3' and 'disk-3'."},
      {"--disk=1 --target_disk=2 --nt_signature=Auto",
       {},
       0x151004B,
       "Value 'Auto' is invalid for parameter 'nt_signature'."},
      // Its low bytes would spell "uefi".
      {"--disk=1 --target_disk=2 --boot_mode=ŵefi",
       {},
       0x1512039,
       "Value 'ŵefi' is invalid for parameter 'boot_mode'."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options);
    // Puts the usual handlers back before each case. A handler that the case before had replaced
    // would otherwise answer this one as well.
    ServeDiskBackups(Service, Model);
    // Calling an empty std::function throws, so cases without a change of their own skip this.
    if (each.Serve)
      each.Serve(Service);
    const auto run = Halvcmd(Recover + each.Options);
    EXPECT_THAT(run, FailedWith(each.Code, each.Text));
    // Holds for all the cases, and matters for those that type this secret inside a pattern: no
    // part of the error output may show it.
    EXPECT_THAT(run.Err, Not(HasSubstr("Qz8pw7Kv")));
  }
  // A run that plans to the end sends these options after its puts or copies, so their absence
  // shows that no case got that far.
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), IsEmpty());
  EXPECT_THAT(Work.GetTasks(), IsEmpty());
  // The first pattern went as typed.
  EXPECT_EQ(std::get<1>(Service.GetCalls(FindSourceSpacesByPattern).at(0)), u"Dätä");

  // The service's refusal comes with it.
  ServeDiskBackups(Service, Model);
  // The same failure as in the cases above, but now the check is for the cause: its own code and
  // text are printed along with the error that the command gives.
  Service.Fail(FindSourceDisksByPattern, refusal);
  EXPECT_THAT(Halvcmd(Recover + "--disk=1"), FailedWith(0x40021, "The pattern is malformed."));
}

/// A pattern typed with a secret's name inside is quoted as the line shows it also where the disk
/// manager's answer to it is refused, on either side, for disks and for volumes.
TEST_F(RecoverSmartDisk, QuotesAPatternWhoseAnswerItRefusesAsTheLineShowsIt) {
  // The start that the four messages share. Each case adds what was wrong with the answer.
  const std::string asked = "Asked for what 'x--password=*' names, the disk manager answered with ";
  const struct {
    std::string Options;
    std::function<void(Fake::FakeService&)> Serve;
    std::string Text;
  } cases[] = {
      {"--volume=x--password=Qz8pw7 --target_disk=2",
       [](Fake::FakeService& service) {
         service.Handle(FindSourceSpacesByPattern,
                        [](const ViewPtr& view, const Text&, Spaces& found) {
                          // One space twice, which is reported by its ID and its text name.
                          found = {view->Source->Groups.at(0)->Spaces.at(0),
                                   view->Source->Groups.at(0)->Spaces.at(0)};
                        });
       },
       asked + "the item 10002 (vol-1-1) twice. Nothing was done."},
      {"--volume=C --target_volume=x--password=Qz8pw7",
       [](Fake::FakeService& service) {
         service.Handle(FindTargetSpacesByPattern,
                        [](const ViewPtr&, const Text&, std::uint32_t, Spaces& found) {
                          // A space that is not in the view, and without a volume, hence described
                          // as free space.
                          found = {std::make_shared<Space>(Space{.ID = 77})};
                        });
       },
       asked + "free space in space 77, where its view holds no space. Nothing was done."},
      {"--disk=x--password=Qz8pw7 --target_disk=2",
       [](Fake::FakeService& service) {
         service.Handle(FindSourceDisksByPattern, [](const ViewPtr&, const Text&, Disks& found) {
           // A disk whose ID the view does not hold. The message gives its number, ID and text
           // name, so that it can be told from those of the view.
           found = {std::make_shared<Disk>(Disk{.ID = 99, .NtNumber = 9, .Strid = u"elsewhere"})};
         });
       },
       asked + "disk 9 (ID 99, elsewhere), where its view holds no disk. Nothing was done."},
      {"--disk=1 --target_disk=x--password=Qz8pw7",
       [](Fake::FakeService& service) {
         service.Handle(FindTargetDisksByPattern,
                        [](const ViewPtr& view, const Text&, std::uint32_t, Disks& found) {
                          found = {view->Target->Disks.at(1), view->Target->Disks.at(1)};
                        });
       },
       asked + "the item 2 (disk-2) twice. Nothing was done."},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Options);
    ServeDiskBackups(Service, Model);
    // Every case here sets a handler, so it is called without a check.
    each.Serve(Service);
    const RunResult run = Halvcmd(Recover + each.Options);
    EXPECT_THAT(run, FailedWith(0x1512071, each.Text));
    // Standard output is searched too, not just the errors.
    EXPECT_THAT(run.Out + run.Err, testing::Not(testing::HasSubstr("Qz8pw7")));
  }
  EXPECT_THAT(Service.GetMessages(SetRestoreBackupOptions), IsEmpty());
}

}  // namespace
}  // namespace Testing
