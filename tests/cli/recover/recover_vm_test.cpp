/*
 * Runs the recover vm command line against a fake service and checks how the recovery is planned,
 * what is finally sent, and what is refused. A line opens the backup, reads its description of the
 * machine, looks through the inventory, plans a view of the disks and ends in one Restore; a
 * conversion, a management server and a replica take shorter ways. PlanningCalls and OpeningCalls
 * compare the order of the calls, and SentRestore gives what the first Restore carried. The
 * records add up over the runs of a test, so tests with several runs read the last call or compare
 * counts.
 */
#include <optional>

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "interfaces/archive.h"
#include "interfaces/configuration.h"
#include "interfaces/disk.h"
#include "interfaces/instance.h"
#include "interfaces/migration.h"
#include "requests/binding/error_codes.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"
#include "types/migration_restore.h"
#include "types/replication.h"

namespace Testing {
namespace {

using namespace DiskManagement;
using namespace MigrationManagement;
using Fake::MiB;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using Text = std::u16string;
using Names = std::vector<std::string>;
using TextMap = std::map<std::string, Text>;
using ViewPtr = std::shared_ptr<View>;
namespace Disks = DiskManagement::DiskManager;
namespace Migration = MigrationManagement::MigrationManager;

// The address under which the fixture serves the backup that Recover names. It comes back in the
// requests and at the head of each script.
constexpr std::u16string_view Slice = u"arl:/machine/vault/sys/B1";
// Ends in a blank, so that options can be appended. It names no machine: each test adds its own.
// The credentials belong to the location because they follow it.
const std::string Recover =
    "recover vm --loc=/vault --credentials=al,loc-s3cret --arc=sys --password=arc-s3cret "
    "--backup=B1 ";

// The fixture gives this ID to a record of type 5, the virtualization server, and the next one to
// a record of type 4, the virtual machine.
constexpr Common::Guid ServerId = Common::MakeGuid("5E000000-0000-0000-0000-000000000001");
constexpr Common::Guid MachineId = Common::MakeGuid("7A000000-0000-0000-0000-000000000002");
// Serves two purposes: it is the address that the inventory gives for the machine, and the name
// under which the fake disk manager serves that machine's disks.
constexpr std::u16string_view MachineUri = u"vm://esx1/web";

/// The names of the calls that plan the recovery, in the order in which they came.
Names PlanningCalls(Fake::FakeService& service) {
  // The key is the component and the method of a message. Calls that are not listed here are
  // passed over, so a comparison of the result does not notice them.
  const std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> names = {
      {{149, 2}, "GetView"},
      {{149, 5}, "Apply"},
      {{149, 6}, "Analyse"},
      {{149, 9}, "CopyDisk"},
      {{149, 14}, "ApplyDrivers"},
      {{149, 15}, "SetRestoreBackupOptions"},
      {{149, 20}, "SetSource"},
      {{149, 22}, "AutomapDisks"},
      {{149, 23}, "AutomapVolumes"},
      {{149, 25}, "SetSourceSelection"},
      {{129, 1}, "GetIDs"},
      {{129, 2}, "GetList"},
      {{161, 4}, "GetSlicesInfo"},
      {{182, 1}, "GetConfiguration"},
      {{189, 8}, "CreateDummyVM"},
      {{189, 9}, "Restore"},
      {{189, 10}, "GetVMInfoFromMeta"},
      {{189, 11}, "ConvertArchive"}};
  Names calls;
  for (const Ipc::CallMessage& message : service.GetMessages()) {
    const auto name = names.find({message.ComponentId, message.MethodId});
    if (name != names.end())
      calls.push_back(name->second);
  }
  return calls;
}

/// The calls that open the backup and read its description of the machine, the instances listed so
/// many times, and then the others.
Names OpeningCalls(int listings, const Names& then) {
  // The slices are asked for twice, once to find the backup and once more for its description. A
  // listing is always GetIDs followed by GetList, so two listings and one further call make 6 + 4
  // + 1 = 11 names.
  Names calls = {"GetSlicesInfo", "GetView",       "SetSource",
                 "Apply",         "GetSlicesInfo", "GetVMInfoFromMeta"};
  for (int i = 0; i < listings; ++i) {
    calls.push_back("GetIDs");
    calls.push_back("GetList");
  }
  calls.insert(calls.end(), then.begin(), then.end());
  return calls;
}

// Serves one archive with a backup of two disks, one server "esx1" and one machine "web" with
// three disks, and lets the calls that end a recovery succeed.
class RecoverVm : public CliTest {
protected:
  RecoverVm() {
    Fake::ItemTree tree(Model);
    Fake::Archives archives(Service, tree);
    const auto sys = archives.Add(
        u"/vault", {.ArchiveUri = u"arl:/machine/vault/sys", .Settings = {.Name = u"sys"}},
        u"arc-s3cret");
    // The description under "vm" is what the command hands to GetVMInfoFromMeta. The handler below
    // answers with fixed values whatever the text says.
    archives.AddBackup(sys, u"B1",
                       {.CreationTime = 1000, .MetaInformation = {{"vm", u"<vm>web</vm>"}}});

    // In the tests' numbers C is space 10002 and Data 10003 on disk 1, and E is 10006 on disk 2.
    Fake::DiskLayout backup;
    backup.AddDisk(1, 80 * MiB, {.Interface = u"IFACE_SCSI"})
        .Volume({.Letter = u"C", .Size = 30 * MiB})
        .Volume({.Label = u"Data", .Size = 20 * MiB});
    backup.AddDisk(2, 50 * MiB, {.Interface = u"IFACE_SCSI"})
        .Volume({.Letter = u"E", .Size = 10 * MiB});
    // C is space 102 here, and the free space of disk 2 is 105. Disks 2 and 3 are blank, so there
    // is room to put volumes and disks.
    Fake::DiskLayout machine;
    machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
    machine.AddDisk(2, 100 * MiB);
    machine.AddDisk(3, 100 * MiB);
    // The fake needs the tree, which exists only in this body, so it cannot be built in an
    // initializer and is held as an optional.
    Fake::DiskManager& disks = Served.emplace(Service, tree, Model);
    // The same layout is served twice: as the disks of the managed machine itself, and below under
    // the address of "web". Tests that need the two to differ add another layout under that
    // address.
    disks.SetMachine(machine);
    disks.AddBackup(Text(Slice), backup, u"arc-s3cret");
    disks.AddBackup(Text(MachineUri), machine);
    disks.ServeCopyDisk(Service);
    Service.Succeed(Disks::SetRestoreBackupOptions);
    Service.Succeed(Disks::ApplyDrivers);
    Service.Succeed(Disks::SetSourceSelection);

    // VSHost is what a Restore sends as the host. The version is part of the record too.
    Vms.Add({.ID = ServerId,
             .Type = 5,
             .FullPath = u"esx1",
             .Parameters = {{u"Type", u"vmwesx"}, {u"VSHost", u"host-1"}, {u"Version", u"6.7.0"}}});
    // No "Server" is given, so the machine is not tied to one. Tests about servers replace this
    // record.
    Vms.Add({.ID = MachineId,
             .Type = 4,
             .FullPath = u"web",
             .Parameters = {
                 {u"Name", u"web"}, {u"Uri", Text(MachineUri)}, {u"Path", u"[ds1] web/web.vmx"}}});
    // The platform, the processors and the memory that a recovery takes where the line does not
    // name its own.
    Service.Handle(Migration::GetVMInfoFromMeta, [](const Text&, VMInfo& info) {
      info = {.Type = u"vmwesx", .Name = u"web", .ProcessorsCount = 2, .MemorySize = 4096 * MiB};
    });
    // Answers any configuration with the address of "web". A machine made in a test therefore
    // shows the three disks of "web", whatever disks its configuration had.
    Service.Handle(Migration::CreateDummyVM,
                   [](VMConfiguration& machine) { machine.TargetUri = Text(MachineUri); });
    Service.Succeed(Migration::Restore);
    Service.Succeed(Migration::ConvertArchive);
  }

  // Initialized before the constructor's body runs, which already adds records to it.
  Fake::VirtualInfrastructure Vms{Service};
  std::optional<Fake::DiskManager> Served;
};

/// The job settings of --silent_mode=on --retry_count=3 --retry_delay=2m.
const TextMap RetriedSilently = {{"{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}", u"1"},
                                 {"{F04C5B58-A900-4747-BAB8-856B3B46344D}", u"1"},
                                 {"{88A38697-C629-46b4-8B73-A22A6B0B47B0}", u"3"},
                                 {"{FA6B630E-AEDF-4580-BBA1-0466501E8BC7}", u"1"},
                                 {"{1C8F98F2-EDC6-4528-B60B-E5CD5F4107D8}", u"120"}};
const ComputerIdentifier BackupB1{
    .SliceUri = Text(Slice), .Password = u"arc-s3cret", .LoginCredentials = {u"al", u"loc-s3cret"}};
// The first context of each plan. It names no space, and differs from a put, which has Code 3 too,
// in just that.
const Context OpenSource{.Code = 3};

/// A virtual disk on SCSI with 512-byte sectors.
VMDisk MadeDisk(std::uint32_t index, std::uint64_t size) {
  // Storage is left blank, and a test that names one fills it in afterwards.
  return {.Index = index, .Size = size, .Type = 2, .SectorSize = 512, .DeleteOnTermination = true};
}

// Gives the first Restore of the test, by value, as the list of calls ends here. Without any it
// gives empty parameters, so that the checks fail one by one instead of an exception ending the
// test.
VMRestoreParameters SentRestore(Fake::FakeService& service) {
  const auto calls = service.GetCalls(Migration::Restore);
  return calls.empty() ? VMRestoreParameters() : std::get<0>(calls.at(0));
}

TEST_F(RecoverVm, MakesANewMachineOfATypeAndHasTheDiskManagerMapTheDisks) {
  // No disks or volumes are named, so the whole backup is recovered, and without a server the type
  // alone decides what is made.
  const auto run = Halvcmd(Recover +
                           "--vmname=new --vmtype=vmware --vmstorage=/vms --vmram=2gb --vmcpu=2 "
                           "--vmnetwork=lan --power_on --silent_mode=on --retry_count=3 "
                           "--retry_delay=2m");
  ASSERT_THAT(run, Succeeded());

  // After the opening a second view is planned. The two disks are mapped in one call, and the
  // configuration is asked for once before and once after it.
  EXPECT_EQ(PlanningCalls(Service),
            OpeningCalls(3, {"GetView", "SetSource", "Apply", "SetRestoreBackupOptions",
                             "SetSourceSelection", "GetConfiguration", "AutomapDisks",
                             "GetConfiguration", "Restore"}));
  const auto views = Service.GetCalls(Disks::GetView);
  // Both views are opened without an address: the new machine does not exist yet and has no disks
  // that could be opened.
  EXPECT_EQ(std::get<1>(views.at(0)), ComputerIdentifier());
  EXPECT_EQ(std::get<1>(views.at(1)), ComputerIdentifier());
  // Each view gets the backup as its source, with the archive's password and the location's
  // credentials.
  for (const auto& [view, backup] : Service.GetCalls(Disks::SetSource))
    EXPECT_EQ(backup, BackupB1);
  EXPECT_EQ(std::get<1>(Service.GetCalls(Disks::Apply).at(0)), OpenSource);
  // None of this was typed, so these are the values that a plain recovery sends.
  EXPECT_EQ(std::get<1>(Service.GetCalls(Disks::SetRestoreBackupOptions).at(0)),
            (RestoreBackupOptions{
                .RebootAfterOperation = false,
                .Priority = ConfigurationManagement::PriorityConfiguration{.Priority = 3}}));
  const auto [automapped, sources, automap, checkpoints] =
      Service.GetCalls(Disks::AutomapDisks).at(0);
  // No --disk means all the disks of the backup, each given by text name and ID.
  EXPECT_EQ(sources, (std::list<Object>{{u"disk-1", 1}, {u"disk-2", 2}}));
  // The signature mode is "auto" as long as none is typed.
  EXPECT_EQ(automap, (DisksAutomapOptions{.SignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO,
                                          .UseIncrementalRollback = true}));

  const VMRestoreParameters sent = SentRestore(Service);
  // Compared whole, so that a field that is sent without being asked for shows as well. Memory is
  // the typed 2gb, not the 4096 MiB of the backup's description.
  VMConfiguration expected{
      .Type = 0,
      .Storage = u"/vms",
      .Name = u"new",
      .Memory = 2048 * MiB,
      .Processors = 2,
      // 80 and 50 MiB with a reserve for each volume, raised to the platform's least, 100 MiB.
      .Disks = {MadeDisk(1, 100 * MiB), MadeDisk(2, 100 * MiB)},
      .Host = u"",
      .Network = {.IsTemplate = true,
                  .NetworkAdapters = {{.NetworkName = u"lan", .Connected = true}}},
      .ProcessorCores = 1};
  // The one storage of the line applies to each disk that is made.
  for (VMDisk& disk : expected.Disks)
    disk.Storage = u"/vms";
  EXPECT_EQ(sent.VM, expected);
  // Powered on, and the layout set up for incremental rollback, the machine's default.
  EXPECT_EQ(sent.Flags, 0x11u);
  // An assertion, as the next line reads through the pointer.
  ASSERT_TRUE(sent.DMView);
  // The view with ID 2 is the one that was planned. The first one was opened just to read the
  // backup.
  EXPECT_EQ(sent.DMView->ID, 2u);
  // The retry and silent settings travel as properties of the Restore message itself. The delay of
  // 2m is sent in seconds, as 120.
  EXPECT_EQ(Service.GetMessages(Migration::Restore).at(0).Properties, RetriedSilently);
}

TEST_F(RecoverVm, MakesANewMachineOnAServerAndCopiesWholeDisksWithTheirMbrs) {
  // The lists pair by position: disk 1 goes to 2 and disk 2 to 3.
  ASSERT_THAT(Halvcmd(Recover + "--vmname=new --vmserver_name=esx1 --disk=1,2 --target_disk=2,3 "
                                "--preserve_mbr --recovery_mode=full --power_on=off"),
              Succeeded());

  const auto copies = Service.GetCalls(Disks::CopyDisk);
  std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> pairs;
  for (const auto& [view, source, target, options] : copies) {
    // No signature option was typed. NT_SIGNATURE_NEW is then used for the disks and for their
    // MBRs.
    EXPECT_EQ(options.NTSignatureMode, NtSignatureMode::NT_SIGNATURE_NEW);
    EXPECT_FALSE(options.UseIncrementalRollback);
    pairs.emplace_back(source, target, options.MBROnly);
  }
  // The whole disks are copied first, and the MBRs follow in a second round over the same pairs,
  // not each after its disk.
  EXPECT_EQ(pairs, (std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>>{
                       {1, 2, false}, {2, 3, false}, {1, 2, true}, {2, 3, true}}));
  // With the targets typed there is nothing to map, and the configuration, which goes with the
  // mapping in the test above, is not asked for.
  EXPECT_THAT(Service.GetMessages(ConfigurationManagement::ConfigurationManager::GetConfiguration),
              IsEmpty());
  const VMRestoreParameters sent = SentRestore(Service);
  // On a named server the type is 1, where the same platform without a server is sent as 0.
  EXPECT_EQ(sent.VM.Type, 1);
  EXPECT_EQ(sent.VM.Host, u"host-1");
  // The backup's description of the machine sizes it.
  EXPECT_EQ(sent.VM.Processors, 2u);
  EXPECT_EQ(sent.VM.Memory, 4096 * MiB);
  // --power_on=off starts nothing.
  EXPECT_EQ(sent.Flags, 0u);
  EXPECT_THAT(Service.GetMessages(Migration::Restore).at(0).Properties, IsEmpty());
}

TEST_F(RecoverVm, RecoversVolumesOneByOneIntoAnExistingMachineByItsConfiguration) {
  // Offers two file systems. With --ext2_3 the command picks FS_EXT3FS out of these, which is why
  // each put is followed by an analysis.
  Service.Handle(Disks::Analyse, [](const ViewPtr&, Context&, Analysis& analysis) {
    analysis.PossibleFilesystemTypes = std::set<Text>{u"FS_EXT3FS", u"FS_NTFS"};
  });
  // The configuration's path holds a blank, hence the quotes. The second --credentials follow
  // --vmstorage and belong to it, as the first ones belong to the location.
  ASSERT_THAT(Halvcmd(Recover + "'--vmconfig=[ds1] web/web.vmx' --volume=1-1,2-1 "
                                "--target_volume=1-1,unallocated-2-1 --ext2_3 "
                                "--vmstorage=/vms --credentials=st,st-s3cret"),
              Succeeded());

  // The machine is made before its disks are opened. Each of the two volumes then takes three
  // calls: the put, the analysis of the result, and the revision that sets the file system.
  EXPECT_EQ(PlanningCalls(Service),
            OpeningCalls(4, {"CreateDummyVM", "GetView", "SetSource", "Apply",
                             "SetRestoreBackupOptions", "SetSourceSelection", "Apply", "Analyse",
                             "Apply", "Apply", "Analyse", "Apply", "Restore"}));
  // The configuration names the machine, which the service made where none was found by id or
  // name; its disks are opened where the configuration is.
  EXPECT_EQ(std::get<1>(Service.GetCalls(Disks::GetView).at(1)),
            (ComputerIdentifier{.SliceUri = Text(MachineUri),
                                .LoginCredentials = {u"st", u"st-s3cret"}}));
  const auto applied = Service.GetCalls(Disks::Apply);
  // Two contexts that open the backup, one for each view, and then a put and a revision for each
  // volume. The first pair is therefore at 2 and 3 and the second at 4 and 5.
  ASSERT_THAT(applied, SizeIs(6));
  EXPECT_EQ(std::get<1>(applied[2]).SourceSpaceId, 10002u);
  EXPECT_EQ(std::get<1>(applied[2]).TargetSpaceId, 102u);
  // The fake renumbers the spaces after each change: the revision takes the volume's new ID, and
  // the free space of disk 2, which was 105 when the pairs were planned, is found again as 305.
  const Context revised = std::get<1>(applied[3]);
  // Code 2 changes a volume that is already there. Its target is the ID that the put returned,
  // 202, and not the 102 that was planned.
  EXPECT_EQ(revised.Code, 2u);
  EXPECT_EQ(revised.TargetSpaceId, 202u);
  EXPECT_EQ(revised.FileSystemType, Text(u"FS_EXT3FS"));
  EXPECT_EQ(std::get<1>(applied[4]).SourceSpaceId, 10006u);
  // Each put asks for its own result, and sends none of the one before.
  EXPECT_EQ(std::get<1>(applied[4]).ResultPartitionId, std::nullopt);

  const VMRestoreParameters sent = SentRestore(Service);
  EXPECT_EQ(sent.VM.TargetUri, MachineUri);
  // The flags 0x6 go with a recovery over an existing machine. The tests that make a new one find
  // them absent.
  EXPECT_EQ(sent.Flags, 0x6u);
  ASSERT_TRUE(sent.DMView);
  // The script is the record that the view carries of each change. It traces the IDs: 102 becomes
  // 202 and then 302, and two changes later the free space 105 is 305, which the put turns into
  // 405 and the revision into 505.
  EXPECT_EQ(sent.DMView->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=3 target=102 source=10002 result=202\n"
            "Apply code=2 target=202 fs=FS_EXT3FS result=302\n"
            "Apply code=3 target=305 source=10006 result=405\n"
            "Apply code=2 target=405 fs=FS_EXT3FS result=505\n");
}

TEST_F(RecoverVm, PutsAVolumeOntoAVolumeWhereItsStartSays) {
  // C of the machine starts at 1 MiB with no free space in front: the start counts from there,
  // and the room left in front of it is a free space of its own, numbered before C.
  ASSERT_THAT(Halvcmd(Recover + "'--vmconfig=[ds1] web/web.vmx' --volume=1-1 --target_volume=1-1 "
                                "--start=16384s --vmstorage=/vms"),
              Succeeded());
  const VMRestoreParameters sent = SentRestore(Service);
  ASSERT_TRUE(sent.DMView);
  // Onto a volume the offset goes with the put itself, and no revision follows. The result is 203
  // and not 202, as the free space in front of C now takes the first number.
  EXPECT_EQ(sent.DMView->Script,
            "SetSource arl:/machine/vault/sys/B1\n"
            "Apply code=3 target=102 source=10002 offset=8388608 result=203\n");
  // Start and size of each piece of disk 1. They follow on from each other without a hole: 1 + 8 =
  // 9, 9 + 40 = 49, and 49 + 51 = 100 MiB, the end of the disk. C has the 40 MiB of the volume it
  // replaced, not the 30 MiB it has in the backup.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
  for (const auto& piece : sent.DMView->Target->Disks.front()->SubDisks)
    pieces.emplace_back(piece->Start, piece->Size);
  // Free room in front of C, C at 9 MiB at its own size, and the rest of the disk free.
  EXPECT_EQ(pieces, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                        {MiB, 8 * MiB}, {9 * MiB, 40 * MiB}, {49 * MiB, 51 * MiB}}));
}

TEST_F(RecoverVm, NeverPutsAVolumeIntoTheSpaceThatAnOldIdNowNames) {
  // With reuse the numbers are given out anew by position after each change, so an ID noted before
  // a put may name another space after it. Renumbering by hundreds would turn such an old ID into
  // one that nothing has.
  Served->ReuseIds();
  // A gap (102) before D (103) on disk 1, and disk 2 free (105).
  Fake::DiskLayout machine;
  // The first MiB of the disk is not part of a space, so 1 + 50 + 49 fills the 100 MiB, and D is
  // the last thing on it.
  machine.AddDisk(1, 100 * MiB).Free(50 * MiB).Volume({.Letter = u"D", .Size = 49 * MiB});
  machine.AddDisk(2, 100 * MiB);
  // Room for C alone.
  machine.AddDisk(3, 31 * MiB);
  // Served under the address of "web" in place of the layout that the fixture gave it.
  Served->AddBackup(Text(MachineUri), machine);
  const std::string into = Recover + "'--vmconfig=[ds1] web/web.vmx' --vmstorage=/vms ";
  // The options of a run and the changes that the script must hold after its first line.
  const std::pair<std::string, std::string> cases[] = {
      // E takes the start of the gap, which is 102 then; D, which was 103, is 104, and 103 is
      // the rest of the gap.
      {"--volume=2-1,1-1 --target_volume=unallocated-1-1,D",
       "Apply code=3 target=102 source=10006 result=102\n"
       "Apply code=3 target=104 source=10002 result=104\n"},
      // Both go to the free disk 2: C takes 105, and Data what it left.
      {"--volume=1-1,1-2 --target_disk=2",
       "Apply code=3 target=105 source=10002 result=105\n"
       "Apply code=3 target=106 source=10003 result=106\n"},
  };
  for (const auto& [options, script] : cases) {
    ASSERT_THAT(Halvcmd(into + options), Succeeded()) << options;
    // The list is kept in a variable because the view below is a reference into it. The last entry
    // is that of this run.
    const auto restores = Service.GetCalls(Migration::Restore);
    ASSERT_THAT(restores, Not(IsEmpty()));
    const ViewPtr& view = std::get<0>(restores.back()).DMView;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Script, "SetSource arl:/machine/vault/sys/B1\n" + script) << options;
  }

  // C fills disk 3: Data has no space left to go to, and is refused before the recovery starts.
  const std::size_t restores = Service.GetCalls(Migration::Restore).size();
  EXPECT_THAT(Halvcmd(into + "--volume=1-1,1-2 --target_disk=3"),
              FailedWith(0x151005A, "The space that a volume was to go to was taken"));
  EXPECT_THAT(Service.GetCalls(Migration::Restore), SizeIs(restores));
}

TEST_F(RecoverVm, RecoversIntoAnExistingMachineByItsIdWithoutCreatingOne) {
  // The ID finds the machine in the inventory, so no configuration has to be turned into one.
  ASSERT_THAT(Halvcmd(Recover + "--vmid=7A000000-0000-0000-0000-000000000002 --recovery_mode=auto"),
              Succeeded());
  EXPECT_THAT(Service.GetMessages(Migration::CreateDummyVM), IsEmpty());
  // Nothing is named to go anywhere in particular, so the second view is opened without the
  // machine's address. The address goes with the Restore instead.
  EXPECT_EQ(std::get<1>(Service.GetCalls(Disks::GetView).at(1)), ComputerIdentifier());
  const VMRestoreParameters sent = SentRestore(Service);
  EXPECT_EQ(sent.VM.TargetUri, MachineUri);
  // The platform of the backed-up machine, on the server of that platform.
  EXPECT_EQ(sent.VM.Type, 1);
  EXPECT_EQ(sent.VM.Host, u"host-1");
  EXPECT_EQ(sent.Flags, 0x6u);
}

TEST_F(RecoverVm, ConvertsTheArchiveForAnIncrementalRecoveryWithASnapshot) {
  // Type, name and storage are all that is told of the new machine. The mode decides that the
  // archive is converted instead of restored.
  ASSERT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=hyperv --vmstorage=/vms "
                                "--recovery_mode=incremental_with_snapshot --silent_mode=on "
                                "--retry_count=3 --retry_delay=2m"),
              Succeeded());
  // No second view, no mapping and no Restore: after the opening, the conversion is the one call
  // left.
  EXPECT_EQ(PlanningCalls(Service), OpeningCalls(2, {"ConvertArchive"}));
  const ConvertArchiveParameters sent =
      std::get<0>(Service.GetCalls(Migration::ConvertArchive).at(0));
  // The source is given with the archive's password and the location's credentials, as the views
  // get it elsewhere.
  EXPECT_EQ(sent.SourceArchive, BackupB1);
  EXPECT_EQ(sent.VM.Type, 5);
  EXPECT_EQ(sent.VM.Name, u"new");
  EXPECT_EQ(sent.VM.Storage, u"/vms");
  EXPECT_EQ(sent.VM.Version, u"1");
  EXPECT_EQ(sent.Flags, 0u);
  // No credentials followed --vmstorage, so none are sent, rather than those of the location.
  EXPECT_FALSE(sent.StorageCredentials);
  EXPECT_THAT(sent.DisksLayoutHints, IsEmpty());
  // The same settings as with a Restore, carried in the same way.
  EXPECT_EQ(Service.GetMessages(Migration::ConvertArchive).at(0).Properties, RetriedSilently);
}

TEST_F(RecoverVm, SendsAManagementServerOneMessageWithItsThreeRecords) {
  // With --service=hms the line speaks to a management server, which does the planning itself.
  ASSERT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=vmware --disk=1 --target_disk=2 "
                                "--oss_numbers=false --silent_mode=on --retry_count=3 "
                                "--retry_delay=2m --service=hms"),
              Succeeded());
  // The backup is still looked up, but no view is opened and the inventory is not listed.
  EXPECT_THAT(PlanningCalls(Service), (Names{"GetSlicesInfo"}));
  std::vector<Tol::CommandMessage> messages;
  // Picks out the recovery by its command ID, as other messages may have been sent in the same
  // run.
  for (const Tol::CommandMessage& message : Work.GetMessages()) {
    if (message.Command == Common::MakeGuid("81117119-CDD9-4AF3-AE7C-5CCB4AB8076D"))
      messages.push_back(message);
  }
  ASSERT_THAT(messages, SizeIs(1));
  const MigrationManagement::RestoreVmArguments sent(*messages[0].Argument);
  EXPECT_EQ(sent.GetOptions().GetSource().GetSliceUri(), Slice);
  EXPECT_EQ(sent.GetOptions().GetSource().GetArchivePassword(), u"arc-s3cret");
  EXPECT_TRUE(sent.GetOptions().GetSilentModeOption());
  // The numbers go as they were typed. Nothing here has looked them up among the disks of the
  // backup.
  EXPECT_EQ(*sent.GetDiskOptions().GetDisks(), std::vector<std::uint32_t>{1});
  EXPECT_EQ(*sent.GetDiskOptions().GetTargetDisks(), std::vector<std::uint32_t>{2});
  EXPECT_FALSE(sent.GetDiskOptions().GetOssNumbers());
  EXPECT_EQ(sent.GetVmOptions().GetVMName(), u"new");
  EXPECT_EQ(sent.GetVmOptions().GetVMType(), 0);
  // The job settings go in the environment of the command, a map of strings under the same keys as
  // the properties of a local Restore, so that "3" and "120" are texts here as well.
  const Por::Unit& environment = *messages[0].Environment;
  EXPECT_TRUE(environment.HasTrait("StringMap"));
  EXPECT_EQ(environment.At("{88A38697-C629-46b4-8B73-A22A6B0B47B0}"), Por::Unit(u"3"));
  EXPECT_EQ(environment.At("{1C8F98F2-EDC6-4528-B60B-E5CD5F4107D8}"), Por::Unit(u"120"));
}

TEST_F(RecoverVm, RecoversFromAReplicaWithoutCheckingTheDiskOptions) {
  constexpr Common::Guid Replica = Common::MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71");
  // The replica is an instance of type 4 like any machine, and its "Server" holds the ID of the
  // fixture's esx1.
  Vms.Add({.ID = Replica,
           .Type = 4,
           .FullPath = u"web-replica",
           .Parameters = {{u"Server", u"5E000000-0000-0000-0000-000000000001"}}});
  // No archive is named, so nothing but the replica is the source. The type "nothing" is refused
  // in other recoveries, but it passes here together with a target disk that nobody looks up.
  ASSERT_THAT(Halvcmd("recover vm --vmreplica_id=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71 "
                      "--target_disk=1 --vmtype=nothing --start_after_recovery"),
              Succeeded());
  // Without a view there is no list of disks against which the options could be held.
  EXPECT_THAT(PlanningCalls(Service), Not(testing::Contains("GetView")));
  const auto messages = Work.GetMessages();
  ASSERT_THAT(messages, SizeIs(1));
  // A command of its own, with a request of the replication instead of the arguments of a recovery
  // from an archive.
  EXPECT_EQ(messages[0].Command, Common::MakeGuid("7C7D9C86-C550-4dc3-9FD5-BE33A315B98E"));
  const Replication::RestoreRequest sent(*messages[0].Argument);
  EXPECT_EQ(sent.GetLocationType(), 0u);
}

TEST_F(RecoverVm, FailsWhereWhatTheOptionsNameIsNotThere) {
  struct Case {
    std::string Options;
    Common::ErrorCode Code;
    std::string Text;
  };
  // A new machine, so that each case fails by its disk options and not because a machine is
  // missing.
  const std::string New = "--vmname=new --vmtype=vmware ";
  // The start of the first case is 2^60 sectors. At 512 bytes each that is 2^69 bytes, more than
  // 64 bits can hold, and it has to be refused instead of wrapping round to a small offset.
  const Case cases[] = {
      {New + "--volume=1-1 --target_disk=2 --start=1152921504606846976s", 0x21F0003, ""},
      {New + "--volume=Dyn5 --target_disk=2", 0x21F0004, "Failed to find space for volume 'Dyn5'."},
      {New + "--disk=9 --target_disk=2", 0x21F0007, "Failed to find the disk ID by its number."},
      {New + "--volume=1-9 --target_disk=2", 0x21F0009,
       "Failed to find the volume ID by its number."},
      {New + "--volume=Z --target_disk=2", 0x21F000A,
       "Failed to get a disk for a volume with parameters 'Z'."},
      {New + "--volume=1-1 --target_volume=unallocated-2-5", 0x21F000B,
       "Failed to find unallocated space on disk 2."},
      // Counted by position, which --oss_numbers=false asks for, disk 1 has two volumes.
      {New + "--volume=1-3 --oss_numbers=false --target_disk=2", 0x21F000C,
       "Volume number '3' is invalid."},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.Options);
    // The text is empty in the first case, where the code alone is compared.
    EXPECT_THAT(Halvcmd(Recover + each.Options), FailedWith(each.Code, each.Text));
  }
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, RefusesTheDescriptionOfAnotherBackupThanTheOneRecovered) {
  // Replaces the handler for both times that the slices are asked for, and answers each address
  // with one record, so the number of records is right and only the address can give the mismatch
  // away.
  Service.Handle(ArchiveManagement::ArchiveManager::GetSlicesInfo,
                 [](const std::vector<Text>& uris, auto&, auto&,
                    const ArchiveManagement::GetSlicesInfoOptions& options,
                    std::vector<ArchiveManagement::SliceInfo>& infos) {
                   for (const Text& uri : uris) {
                     // Tells the second request, which wants the description, from the first. The
                     // first is answered truthfully, so that the run gets as far as the
                     // description.
                     const bool describing = options.IncludeAdditionalInformation;
                     infos.push_back({.SliceUri = describing ? u"arl:/machine/vault/sys/B2" : uri,
                                      .CreationTime = 1000,
                                      .MetaInformation = {{"vm", u"<vm>db</vm>"}}});
                   }
                 });
  // The answer is matched by address. Taken by position, the description of B2 would have shaped a
  // machine that gets the data of B1.
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new --vmserver_name=esx1"),
              FailedWith(0xb90402,
                         "for 'arl:/machine/vault/sys/B1' with an item of "
                         "'arl:/machine/vault/sys/B2', which was not asked for"));
  // The machine is sized by the description, so the refusal comes before anything is made.
  EXPECT_THAT(Service.GetMessages(Migration::CreateDummyVM), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, RefusesWhatItCanWithoutTheNewMachinesDisksBeforeMakingIt) {
  // A configuration that no machine has: the migration service would make the machine.
  const std::string New = "'--vmconfig=[ds1] new/new.vmx' --vmstorage=/vms ";
  // Options, code and a part of the message. The first cases fail by their source, the next ones
  // by a target that the planned machine will not have, and the last ones name a wrong source and
  // no target at all.
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"--volume=1-9 --target_volume=1-1", 0x21F0009,
       "Failed to find the volume ID by its number."},
      {"--volume=Dyn --target_volume=1-1", 0x1510019, "Dyn"},
      // Volume 1 of disk 1, and of disk 2.
      {"--volume=1 --target_volume=1-1", 0x1510019, "'1' names more than one volume"},
      {"--disk=9 --target_disk=2", 0x21F0007, "Failed to find the disk ID by its number."},
      {"--volume=1-1,2-1 --target_volume=unallocated-2-1,Unallocated-2-1", 0x1510019,
       "Parameter 'target_volume' names one space more than once: 'unallocated-2-1' and "
       "'unallocated-2-1'."},
      // The configuration gives the new machine the two blank disks of the backup's sizes,
      // whatever the service would show of a machine made there.
      {"--disk=1 --target_disk=3", 0x21F0007, "Failed to find the disk ID by its number."},
      {"--volume=1-1 --target_disk=3", 0x21F0007, "Failed to find the disk ID by its number."},
      {"--volume=1-1 --target_volume=1-1", 0x21F0009,
       "Failed to find the volume ID by its number."},
      {"--volume=1-1 --target_volume=unallocated-2-2", 0x21F000B,
       "Failed to find unallocated space on disk 2."},
      {"--volume=1-1 --target_volume=Dyn1", 0x21F0004, "Failed to find space for volume 'Dyn1'."},
      // A source named wrongly is refused whether or not a target is named: the disk manager
      // would map the others onto a machine made for them.
      {"--volume=1-9", 0x21F0009, "No volume is '1-9'."},
      {"--volume=1-1,Z", 0x21F000A, "Failed to get a disk for a volume with parameters 'Z'."},
      {"--disk=1,9", 0x21F0007, "No disk has the number 9."},
      {"--volume=unallocated-1-1", 0x21F0009,
       "'unallocated-1-1' names free space Unallocated-1-1, which holds no volume."},
  };
  for (const auto& [options, code, text] : cases) {
    SCOPED_TRACE(options);
    // The fixture would answer CreateDummyVM with the three disks of "web", so a check made after
    // that call would find disk 3. That it is refused shows that the planned configuration was
    // asked instead.
    EXPECT_THAT(Halvcmd(Recover + New + options), FailedWith(code, text));
  }
  // Making a machine leaves something behind on the server, so this absence is what the cases are
  // about.
  EXPECT_THAT(Service.GetMessages(Migration::CreateDummyVM), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, SaysThatTheMachineItMadeIsLeftWhenRefusedAfterMakingIt) {
  // Answers the mapping with one checkpoint that holds nothing. This error can show only after the
  // machine exists, because the mapping needs its view.
  Service.Handle(Disks::AutomapDisks,
                 [](ViewPtr&, const std::list<Object>&, const DisksAutomapOptions&,
                    std::vector<Checkpoint>& checkpoints) { checkpoints.resize(1); });
  const std::string New = "'--vmconfig=[ds1] new/new.vmx' --vmstorage=/vms ";

  // Onto the new machine's own disks, as its configuration gives them, the targets pass.
  ASSERT_THAT(Halvcmd(Recover + New + "--disk=1,2 --target_disk=2,1"), Succeeded());
  // Without a target the disk has to be mapped. The machine is made first, and then the mapping is
  // refused.
  const auto run = Halvcmd(Recover + New + "--disk=1");
  EXPECT_THAT(run, FailedWith(0x21F000D,
                              "The virtual machine vm://esx1/web was made for this recovery, "
                              "which was then refused: the machine is left as it is, without the "
                              "backup's data."));
  // The cause is still printed beneath the message about the machine that was left.
  EXPECT_THAT(run.Err, HasSubstr("Failed to map disks automatically."));
  // Both runs made a machine, but just the first one recovered into it.
  EXPECT_THAT(Service.GetMessages(Migration::CreateDummyVM), SizeIs(2));
  EXPECT_THAT(Service.GetMessages(Migration::Restore), SizeIs(1));
}

TEST_F(RecoverVm, FailsWhenTheDiskManagerMapsLessThanItWasGiven) {
  // One checkpoint with nothing in it: the call succeeds, but the disk was not placed.
  Service.Handle(Disks::AutomapDisks,
                 [](ViewPtr&, const std::list<Object>&, const DisksAutomapOptions&,
                    std::vector<Checkpoint>& checkpoints) { checkpoints.resize(1); });
  // The same for volumes, with an empty checkpoint for the MBRs as well.
  Service.Handle(Disks::AutomapVolumes,
                 [](ViewPtr&, const std::list<Object>&, const VolumesAutomapOptions&,
                    std::vector<Checkpoint>& volumes, std::vector<Checkpoint>& mbrs) {
                   volumes.resize(1);
                   mbrs.resize(1);
                 });
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=vmware --disk=1"),
              FailedWith(0x21F000D,
                         "Failed to map disks automatically. Please specify source "
                         "and target disks manually."));
  // The size is there to see where it goes when the disk manager chooses the place: it becomes the
  // least size in the options of the mapping.
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=vmware --volume=1-1 --size=10mb"),
              FailedWith(0x21F000E,
                         "Failed to map volumes automatically. Please specify source "
                         "and target volumes manually."));
  const auto [view, sources, options, volumes, mbrs] =
      Service.GetCalls(Disks::AutomapVolumes).at(0);
  EXPECT_EQ(options.MinimalSize, 10 * MiB);
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());

  // A mapping that fails is its own error, not that of an incomplete one.
  Service.Fail(Disks::AutomapDisks, Common::Error(0x40011, u"No disk fits."));
  const auto failed = Halvcmd(Recover + "--vmname=new --vmtype=vmware --disk=1");
  EXPECT_THAT(failed, FailedWith(0x40011, "No disk fits."));
  // The advice to name source and target by hand belongs to a mapping that was incomplete. It
  // would mislead where the disk manager gave a reason of its own.
  EXPECT_THAT(failed.Err, Not(HasSubstr("0x21f000d")));
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, RefusesAMappingOrAPutAnsweredWithoutItsResult) {
  // Each source comes back unmapped, one checkpoint each as the requests hold: the machine would
  // be recovered with nothing of them.
  Service.Handle(Disks::AutomapDisks,
                 [](ViewPtr& view, const std::list<Object>& sources, const DisksAutomapOptions&,
                    std::vector<Checkpoint>& checkpoints) {
                   // The view is copied before it is changed, so that the answer is a new object
                   // and the one that was sent stays as it was.
                   view = std::make_shared<View>(*view);
                   // The answer also carries the line of its call in the script, so that it looks
                   // complete in everything but the result.
                   view->Script += "AutomapDisks";
                   for (const Object& source : sources) {
                     // A checkpoint for each source, with a context that names no resulting
                     // partition. A check that merely counts the checkpoints would let this pass.
                     checkpoints.push_back({.Contexts = {std::make_shared<Context>()}});
                     view->Script += " " + std::to_string(source.ID.value_or(0));
                   }
                   view->Script += "\n";
                 });
  Service.Handle(Disks::AutomapVolumes,
                 [](ViewPtr& view, const std::list<Object>& sources, const VolumesAutomapOptions&,
                    std::vector<Checkpoint>& volumes, std::vector<Checkpoint>&) {
                   view = std::make_shared<View>(*view);
                   view->Script += "AutomapVolumes";
                   for (const Object& source : sources) {
                     // For volumes the checkpoint has no context at all, the other form of a
                     // missing result.
                     volumes.push_back({});
                     view->Script += " " + std::to_string(source.ID.value_or(0));
                   }
                   view->Script += "\n";
                 });
  const auto disks = Halvcmd(Recover + "--vmname=new --vmtype=vmware --disk=1,2");
  EXPECT_THAT(disks, FailedWith(0x21F000D, "Failed to map disks automatically."));
  // The cause says which source came back without a result: the first of the two, disk 1.
  EXPECT_THAT(disks.Err, HasSubstr("error 0x952730: The disk manager answered the mapping of the "
                                   "source disk 1 without its result"));
  const auto volumes = Halvcmd(Recover + "--vmname=new --vmtype=vmware --volume=1-1");
  EXPECT_THAT(volumes, FailedWith(0x21F000E, "Failed to map volumes automatically."));
  EXPECT_THAT(volumes.Err, HasSubstr("the source volume 10002 without its result"));

  // C put onto C of the machine, answered with the view as sent and the put's line, but no
  // space.
  Service.Handle(Disks::Apply, [](ViewPtr& view, Context& context) {
    view = std::make_shared<View>(*view);
    // The context that opens the backup has no target and is answered with a plain copy, so the
    // run gets as far as the put. The line for the put lacks the "result=" that the fake writes at
    // its end.
    if (context.TargetSpaceId)
      view->Script += "Apply code=" + std::to_string(context.Code) +
                      " target=" + std::to_string(*context.TargetSpaceId) +
                      " source=" + std::to_string(context.SourceSpaceId.value_or(0)) + "\n";
  });
  // The targets are typed, so this error comes from a single put and not from a mapping, and
  // carries the code 0x952730 itself.
  EXPECT_THAT(Halvcmd(Recover + "'--vmconfig=[ds1] web/web.vmx' --volume=1-1 --target_volume=1-1 "
                                "--vmstorage=/vms"),
              FailedWith(0x952730, "answered with a view that comes without its result"));
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, FailsWhenTheMachineCannotBeToldApart) {
  // The description gives a name but no platform. As the line names neither a type nor a server,
  // there is nothing left to tell the platform from.
  Service.Handle(Migration::GetVMInfoFromMeta,
                 [](const Text&, VMInfo& info) { info.Name = u"web"; });
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new"),
              FailedWith(0x21F0010, "Failed to get the host version."));
  // A second machine with the name "web". Its path differs, as paths have to tell apart what names
  // do not.
  Vms.Add({.ID = Fake::NumberedGuid(9),
           .Type = 4,
           .FullPath = u"web (2)",
           .Parameters = {{u"Name", u"web"}}});
  const auto twice = Halvcmd(Recover + "--vmname=web --vmserver_name=esx1");
  EXPECT_THAT(twice, FailedWith(0x21F0013, "Multiple virtual machines have the specified name."));
  // The IDs of both are listed, so that the line can be typed again with --vmid.
  EXPECT_THAT(twice.Err, HasSubstr("'web' names more than one virtual machine: "
                                   "7A000000-0000-0000-0000-000000000002, "
                                   "5E6C1A00-7D2B-4C8E-9F30-000000000009."));
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

/// The machine and the server are read as the service lists them: two records of one id, or one of
/// an id that was not listed, are refused before anything is made.
TEST_F(RecoverVm, RefusesAnInstanceListThatContradictsItself) {
  // Installs a handler that takes the true records and lets the test spoil them. The change is
  // captured by value, because the handler is called long after this function has returned.
  const auto answer = [this](std::function<void(std::list<InstanceManagement::Instance>&)> change) {
    Service.Handle(InstanceManagement::InstanceManager::GetList,
                   [this, change](const std::list<Common::Guid>& ids, auto& records) {
                     records = Vms.RecordsOf(ids);
                     change(records);
                   });
  };
  const std::string twin =
      "The service has answered InstanceManager.GetList for '7A000000-0000-0000-0000-000000000002' "
      "with 2 items: which of them it means is unknown, and none is taken.";
  // Adds a second record with the ID of "web" and another path. The loop works on copies, and
  // returns right after the record is appended, so it does not run on into its own addition.
  answer([](auto& records) {
    for (auto record : records) {
      if (record.FullPath == u"web") {
        record.FullPath = u"web (2)";
        records.push_back(record);
        return;
      }
    }
  });
  EXPECT_THAT(Halvcmd(Recover + "--vmname=web --vmserver_name=esx1"), FailedWith(0xb90403, twin));
  // Gives the first record an ID that was not among those asked for. The number of records stays
  // right.
  answer([](auto& records) { records.front().ID = Fake::NumberedGuid(7); });
  EXPECT_THAT(Halvcmd(Recover + "--vmname=web --vmserver_name=esx1"),
              FailedWith(0xb90402,
                         "'7A000000-0000-0000-0000-000000000002' with an item of "
                         "'5E6C1A00-7D2B-4C8E-9F30-000000000007', which was not asked for"));
  EXPECT_THAT(Service.GetMessages(Migration::CreateDummyVM), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, RefusesAnInventoryThatHoldsTwoInstancesOfTheIdAsked) {
  // Answers with a fixed list, whichever IDs were asked for, in which two machines share one ID
  // but not their path.
  Service.Handle(InstanceManagement::InstanceManager::GetList,
                 [](const std::list<Common::Guid>&, std::list<InstanceManagement::Instance>& all) {
                   all = {{.ID = ServerId, .Type = 5, .FullPath = u"esx1"},
                          {.ID = MachineId, .Type = 4, .FullPath = u"web"},
                          {.ID = MachineId, .Type = 4, .FullPath = u"db"}};
                 });
  // Naming the machine by its ID does not settle which is meant, since the ID is the very thing
  // that is doubled.
  EXPECT_THAT(Halvcmd(Recover + "--vmid=7A000000-0000-0000-0000-000000000002"),
              FailedWith(0xb90403,
                         "for '7A000000-0000-0000-0000-000000000002' with 2 items: which of them "
                         "it means is unknown"));
  EXPECT_THAT(Service.GetMessages(Migration::CreateDummyVM), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, RecoversIntoTheVeryMachineThatItFoundByItsName) {
  // Named "db", at the path that is the name of another.
  Vms.Add({.ID = Fake::NumberedGuid(3),
           .Type = 4,
           .FullPath = u"app",
           .Parameters = {{u"Name", u"db"}, {u"Uri", u"vm://esx1/db"}}});
  Vms.Add({.ID = Fake::NumberedGuid(4),
           .Type = 4,
           .FullPath = u"app (2)",
           .Parameters = {{u"Name", u"app"}, {u"Uri", u"vm://esx1/app"}}});
  // Here the path holds a server in front, so that it does not equal the name either.
  Vms.Add({.ID = Fake::NumberedGuid(5),
           .Type = 4,
           .FullPath = u"esx1/mail",
           .Parameters = {{u"Name", u"mail"}, {u"Uri", u"vm://esx1/mail"}}});
  for (const auto& [name, uri] :
       {std::pair{"app", u"vm://esx1/app"}, {"mail", u"vm://esx1/mail"}}) {
    SCOPED_TRACE(name);
    ASSERT_THAT(
        Halvcmd(Recover + "--vmname=" + name + " --vmserver_name=esx1 --recovery_mode=auto"),
        Succeeded());
    const auto calls = Service.GetCalls(Migration::Restore);
    ASSERT_FALSE(calls.empty());
    // The address tells the machines apart, and the last call belongs to this pass of the loop.
    EXPECT_EQ(std::get<0>(calls.back()).VM.TargetUri, uri);
    EXPECT_EQ(std::get<0>(calls.back()).Flags, 0x6u);
  }
  // With a type the name is that of a new machine, whatever machine has it or is at its path.
  ASSERT_THAT(Halvcmd(Recover + "--vmname=web --vmtype=vmware --recovery_mode=auto"), Succeeded());
  const VMRestoreParameters made = std::get<0>(Service.GetCalls(Migration::Restore).back());
  EXPECT_EQ(made.VM.Name, u"web");
  // An empty address and the bits 0x6 unset both say that no existing machine is written over. The
  // other flags are masked out, as they do not matter here.
  EXPECT_EQ(made.VM.TargetUri, u"");
  EXPECT_EQ(made.Flags & 0x6u, 0u);
}

TEST_F(RecoverVm, IntoAnExistingMachineSendsTheHostOfItsOwnServer) {
  // The first server of the type is esx2; "web" is on esx1, listed after it.
  Vms.Replace({.ID = ServerId,
               .Type = 5,
               .FullPath = u"esx2",
               .Parameters = {{u"Type", u"vmwesx"}, {u"VSHost", u"host-2"}}});
  Vms.Add({.ID = Fake::NumberedGuid(8),
           .Type = 5,
           .FullPath = u"esx1",
           .Parameters = {{u"Type", u"vmwesx"}, {u"VSHost", u"host-1"}}});
  // Puts "web" on the server whose ID is given as text. The rest of the record stays as in the
  // fixture.
  const auto placeWeb = [&](const Text& server) {
    Vms.Replace(
        {.ID = MachineId,
         .Type = 4,
         .FullPath = u"web",
         .Parameters = {{u"Name", u"web"}, {u"Uri", Text(MachineUri)}, {u"Server", server}}});
  };
  placeWeb(Common::Widen(Common::GuidToString(Fake::NumberedGuid(8))));

  // Neither a server nor a type is typed, so the host has to come from the machine's own record:
  // its "Server" leads to esx1 and so to host-1. The first server of the platform would give
  // host-2.
  ASSERT_THAT(Halvcmd(Recover + "--vmname=web"), Succeeded());
  const VMRestoreParameters sent = SentRestore(Service);
  EXPECT_EQ(sent.VM.TargetUri, MachineUri);
  EXPECT_EQ(sent.VM.Host, u"host-1");

  // A server that the inventory does not show has no host to send.
  const std::size_t before = Service.GetCalls(Migration::Restore).size();
  // An ID in the right form that no record has. The error names it instead of falling back to
  // another server.
  placeWeb(u"5E000000-0000-0000-0000-0000000000FF");
  EXPECT_THAT(Halvcmd(Recover + "--vmname=web"),
              FailedWith(0x1510019, "5E000000-0000-0000-0000-0000000000FF"));
  EXPECT_THAT(Service.GetCalls(Migration::Restore), testing::SizeIs(before));
}

TEST_F(RecoverVm, LooksForTheMachineOnlyOnTheServerNamed) {
  // The one "web", on esx1.
  Vms.Replace({.ID = MachineId,
               .Type = 4,
               .FullPath = u"web",
               .Parameters = {{u"Name", u"web"},
                              {u"Uri", Text(MachineUri)},
                              {u"Server", u"5E000000-0000-0000-0000-000000000001"}}});
  Vms.Add({.ID = Fake::NumberedGuid(2),
           .Type = 5,
           .FullPath = u"esx2",
           .Parameters = {{u"Type", u"vmwesx"}, {u"VSHost", u"host-2"}, {u"Version", u"7.0.0"}}});

  // There it is a new machine, of that name.
  ASSERT_THAT(Halvcmd(Recover + "--vmname=web --vmserver_name=esx2"), Succeeded());
  const VMRestoreParameters made = SentRestore(Service);
  EXPECT_EQ(made.VM.Name, u"web");
  EXPECT_EQ(made.VM.Host, u"host-2");
  EXPECT_EQ(made.VM.TargetUri, u"");
  EXPECT_EQ(made.Flags & 0x6u, 0u);

  // The same name on its own server finds the machine and recovers over it, as the address and the
  // bits 0x6 show.
  ASSERT_THAT(Halvcmd(Recover + "--vmname=web --vmserver_name=esx1"), Succeeded());
  const VMRestoreParameters over = std::get<0>(Service.GetCalls(Migration::Restore).back());
  EXPECT_EQ(over.VM.TargetUri, MachineUri);
  EXPECT_EQ(over.VM.Host, u"host-1");
  EXPECT_EQ(over.Flags & 0x6u, 0x6u);

  // A machine named by its id is never a new one.
  EXPECT_THAT(Halvcmd(Recover + "--vmid=7A000000-0000-0000-0000-000000000002 "
                                "--vmserver_id=5E6C1A00-7D2B-4C8E-9F30-000000000002"),
              FailedWith(0x1510019,
                         "Failed to resolve virtual machine "
                         "'7A000000-0000-0000-0000-000000000002'."));
  // Nor is one that cannot be placed.
  Vms.Replace(
      {.ID = MachineId,
       .Type = 4,
       .FullPath = u"web",
       .Parameters = {{u"Name", u"web"}, {u"Uri", Text(MachineUri)}, {u"Server", u"esx1"}}});
  EXPECT_THAT(Halvcmd(Recover + "--vmname=web --vmserver_name=esx2"), FailedWith(0x1510055));
  // The two runs that succeeded above, and nothing from the two that were refused.
  EXPECT_THAT(Service.GetCalls(Migration::Restore), SizeIs(2));
}

TEST_F(RecoverVm, SendsNoRestoreForAMachineOrServerThatIsNotThere) {
  // A machine without a "Uri". It is found by its name, but there is no address to send.
  Vms.Add({.ID = Fake::NumberedGuid(5),
           .Type = 4,
           .FullPath = u"mail",
           .Parameters = {{u"Name", u"mail"}}});
  // Two servers at one path and of different types, so the path alone does not choose between
  // them.
  Vms.Add({.ID = Fake::NumberedGuid(6), .Type = 5, .FullPath = u"esx2"});
  Vms.Add({.ID = Fake::NumberedGuid(7), .Type = 7, .FullPath = u"esx2"});
  // A configuration that the service cannot make into a machine.
  Service.Handle(Migration::CreateDummyVM, [](VMConfiguration&) {});
  const std::string New = "--vmname=new --vmtype=vmware ";
  // Options, code and message. An ID of zeros is looked up like any other and not taken for "none
  // given", and "ESX1" does not match "esx1", as names of servers are compared with their case.
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"--vmid=7A000000-0000-0000-0000-000000000009", 0x1510019,
       "Failed to resolve virtual machine '7A000000-0000-0000-0000-000000000009'."},
      {"--vmid=00000000-0000-0000-0000-000000000000", 0x1510019,
       "Failed to resolve virtual machine '00000000-0000-0000-0000-000000000000'."},
      {"'--vmconfig=[ds1] none/none.vmx'", 0x1510019,
       "Failed to resolve virtual machine '[ds1] none/none.vmx'."},
      {"--vmname=mail --vmserver_name=esx1", 0x1510019,
       "The virtual machine 'mail' (5E6C1A00-7D2B-4C8E-9F30-000000000005) has no address to "
       "recover into."},
      {"--vmname=new --vmserver_name=ESX1", 0x1510019, "Failed to resolve virtual server 'ESX1'."},
      {"--vmname=new --vmserver_id=5E000000-0000-0000-0000-000000000009", 0x1510019,
       "Failed to resolve virtual server '5E000000-0000-0000-0000-000000000009'."},
      {New + "--vmserver_name=esx2", 0x1510019,
       "'esx2' names more than one virtual server: 5E6C1A00-7D2B-4C8E-9F30-000000000006, "
       "5E6C1A00-7D2B-4C8E-9F30-000000000007."},
  };
  for (const auto& [options, code, text] : cases) {
    SCOPED_TRACE(options);
    EXPECT_THAT(Halvcmd(Recover + options), FailedWith(code, text));
  }
  // U+0176, whose low byte is a "v".
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=\xC5\xB6mware"),
              FailedWith(0x1512002, "Incorrect virtual machine type."));
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());

  // Refused as it is read, before anything is asked.
  const std::size_t asked = PlanningCalls(Service).size();
  // "web" is no GUID. That can be seen from the line alone, so no backup is opened and no list is
  // fetched for it.
  EXPECT_THAT(Halvcmd(Recover + "--vmid=web"), FailedWith(0x1510055));
  EXPECT_EQ(PlanningCalls(Service).size(), asked);
}

TEST_F(RecoverVm, DescribesTheDisksOfTheNewMachineAsTheyWereTyped) {
  // Reads the disk options of the last message sent. They are returned by value, because the
  // arguments they are read from exist only within this call.
  const auto sentDisks = [&] {
    const auto messages = Work.GetMessages();
    return MigrationManagement::RestoreVmArguments(*messages.back().Argument).GetDiskOptions();
  };
  ASSERT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=vmware --volume=1-1 --target_disk=2 "
                                "--start=2048s --type=logical --recovery_mode=full "
                                "--vmdisk_size=1gb,2048kb --vmdisk_type=SCSI,ide "
                                "--vmdisk_provisioning=thin,THICK --vmdisk_storage=a,b "
                                "--service=hms"),
              Succeeded());
  const DiskRestoreOptions disks = sentDisks();
  // The start is sent as typed, with its unit: 2048 and the code for sectors, not 1048576 bytes.
  // The management server does the conversion.
  EXPECT_EQ(disks.GetOffset().GetValue(), 2048u);
  EXPECT_EQ(disks.GetOffset().GetMeasureUnit(), 1u);
  EXPECT_EQ(disks.GetVolumeType(), 3u);
  // The mode "full" is sent as an explicit false. The plain run below leaves the field out, so the
  // two can be told apart.
  EXPECT_TRUE(disks.HasUseIncrementalRollback());
  EXPECT_FALSE(disks.GetUseIncrementalRollback());
  EXPECT_TRUE(disks.GetOssNumbers());
  EXPECT_FALSE(disks.HasVolumeSize());
  // The lists belong together by position: the first disk is 1gb, SCSI, thin and in "a", the
  // second 2048kb (2097152 bytes), ide, thick and in "b". "SCSI" and "THICK" are taken in any case
  // of letters.
  EXPECT_EQ(disks.GetVMDisks(), (std::vector<VMDisk>{{.Index = 1,
                                                      .Size = 1073741824,
                                                      .Type = 2,
                                                      .AllocationType = 1,
                                                      .Storage = u"a",
                                                      .DeleteOnTermination = true},
                                                     {.Index = 2,
                                                      .Size = 2097152,
                                                      .Type = 1,
                                                      .AllocationType = 0,
                                                      .Storage = u"b",
                                                      .DeleteOnTermination = true}}));

  ASSERT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=vmware --service=hms"), Succeeded());
  const DiskRestoreOptions plain = sentDisks();
  // What was not typed is absent, and not sent with a default. The OSS numbers are the exception
  // and are sent as true.
  EXPECT_FALSE(plain.HasVMDisks() || plain.HasUseIncrementalRollback() || plain.HasDisks());
  EXPECT_TRUE(plain.GetOssNumbers());

  // A new machine's disks have no sector size to count sectors in.
  // Each is quoted as the line shows it, a secret's name inside keeping back what follows.
  for (const auto& [options, value] :
       {std::pair{"--vmdisk_size=1gb --vmdisk_type=sata", "sata"},
        {"--vmdisk_size=1gb --vmdisk_provisioning=lazy", "lazy"},
        {"--vmdisk_size=2048s", "2048s"},
        {"--vmdisk_size=1gb '--vmdisk_type=x--password=Qz8pw7Kv'", "x--password=*"},
        {"--vmdisk_size=1gb '--vmdisk_provisioning=a --password Qz8pw7Kv'", "a --password*"}}) {
    // Each value is refused while the line is read, though the recovery itself would be planned by
    // the management server.
    const auto run = Halvcmd(Recover + "--vmname=new --vmtype=vmware --service=hms " + options);
    EXPECT_THAT(run, FailedWith(0x151201F, std::string("Value '") + value + "' is invalid."));
    EXPECT_THAT(run.Err, Not(HasSubstr("Qz8pw7Kv")));
  }
  // Unlike the types of disks above, the type of the machine has to be typed in small letters.
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=VMware --service=hms"),
              FailedWith(0x1512002, "Incorrect virtual machine type."));
  // U+0161, whose low byte is an "a", would make this "active".
  for (const char* where : {"", " --service=hms"}) {
    // The literal is split after the escape because "c" is a hexadecimal digit and would be read
    // as part of it. In the next line an "x" follows, which is none, so no split is needed.
    EXPECT_THAT(Halvcmd(Recover +
                        "--vmname=new --vmtype=vmware --volume=1-1 --target_disk=2 "
                        "--type=\xC5\xA1"
                        "ctive" +
                        where),
                FailedWith(0x151201F,
                           "Value '\xC5\xA1"
                           "ctive' is invalid."))
        << where;
    EXPECT_THAT(Halvcmd(Recover +
                        "--vmname=new --vmtype=vmware --volume=1-1 --target_disk=2 "
                        "--type=\xC5\xA1x--password=pw" +
                        where),
                FailedWith(0x151201F, "Value '\xC5\xA1x--password=*' is invalid."))
        << where;
  }
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
  // The ID breaks off after its second group, and is refused for its form before any server is
  // looked for.
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new --vmserver_id=5E000000-0000 --service=hms"),
              FailedWith(0x1510055));
}

TEST_F(RecoverVm, ShowsNoPasswordAnywhere) {
  // Four secrets, one for each place that takes one, and each ends in "s3cret", so that a single
  // search finds any of them. Each --credentials belongs to the option before it in the file.
  Folder.Write("params",
               "--loc=/vault\n--credentials=al,loc-s3cret\n--arc=sys\n--password=arc-s3cret\n"
               "--backup=B1\n--vmstorage=/vms\n--credentials=st,st-s3cret\n"
               "--ur_path=/srv/drivers\n--credentials=bo,drv-s3cret\n");
  // The local run and the one through the management server write different requests to the trace,
  // so both are searched.
  for (const std::string where : {"", " --service=hms"}) {
    SCOPED_TRACE(where);
    const auto run =
        Halvcmd("recover vm '--vmconfig=[ds1] web/web.vmx' --log=log" + where + " -f=params",
                {.Environment = {{"HALVANE_TRACE", "debug"}}});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Shows that the trace was written and held the options. Without this, finding no secret would
    // prove nothing.
    EXPECT_THAT(run.Err, HasSubstr("/srv/drivers")) << "the trace is on";
    // Searches the output, the errors and the log file together.
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("s3cret")));
  }
  // Just the local run sends a Restore. The other hands the recovery to the management server in a
  // message.
  EXPECT_THAT(Service.GetMessages(Migration::Restore), SizeIs(1));
}

// The disks of the machine that the volumes are put into are held as the machine's own view is:
// its disk 3 of 300 MiB, whose free space of 299 MiB (313524224 bytes) is described as twice its
// piece, is no disk, and nothing is restored onto it.
TEST_F(RecoverVm, RefusesTheDisksOfAMachineThatNoDiskCouldHold) {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
  machine.AddDisk(2, 100 * MiB);
  // The size sets this machine apart: the managed machine's own disk 3 has 100 MiB, which is how
  // the change below finds the right view.
  machine.AddDisk(3, 300 * MiB);
  Served->AddBackup(Text(MachineUri), machine);
  Served->AlterViews([](View& view) {
    // Leaves alone each view that has no target, has fewer than three disks or has another third
    // disk, so the view through which the backup is read stays as it was.
    if (!view.Target || view.Target->Disks.size() < 3 ||
        view.Target->Disks.at(2)->Size != 300 * MiB)
      return;
    for (const auto& group : view.Target->Groups) {
      for (const auto& space : group->Spaces) {
        // Picks the free space on disk 3. The assignment runs from the right: Size is doubled
        // first, and FreeSpace then gets the new value, so the two agree and only the piece
        // beneath contradicts them: 627048448 against 313524224 bytes.
        if (!space->SpaceVolume && space->SubDisks.at(0)->DiskID == view.Target->Disks.at(2)->ID)
          space->FreeSpace = space->Size *= 2;
      }
    }
  });
  EXPECT_THAT(Halvcmd(Recover + "'--vmconfig=[ds1] web/web.vmx' --volume=1-1 --target_volume=1-1 "
                                "--vmstorage=/vms"),
              FailedWith(0x952730,
                         "Asked to describe the disks of the machine, the disk manager "
                         "answered with a view that holds the free space "));
  // The same line again, to look for the second part of the message. The ID of the space stands
  // between the two parts and is left out of both.
  EXPECT_THAT(Halvcmd(Recover + "'--vmconfig=[ds1] web/web.vmx' --volume=1-1 --target_volume=1-1 "
                                "--vmstorage=/vms"),
              FailedWith(0x952730,
                         " with Size 627048448, where its SubDisks take 313524224 "
                         "bytes together"));
  // Each run read the backup through the view of this machine, and then the disks of the other.
  EXPECT_THAT(Service.GetCalls(Disks::GetView), SizeIs(4));
  EXPECT_EQ(std::get<1>(Service.GetCalls(Disks::GetView).at(1)).SliceUri, MachineUri);
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

TEST_F(RecoverVm, RefusesAViewThatLacksTheBackup) {
  // The call succeeds, but the view comes back without the backup in it.
  Service.Handle(Disks::SetSource,
                 [](ViewPtr& view, const ComputerIdentifier&) { view->Source = nullptr; });
  EXPECT_THAT(Halvcmd(Recover + "--vmname=new --vmtype=vmware"),
              FailedWith(0x952730, "the disk manager answered with a view that holds no source"));
  // The refusal comes as soon as the backup is opened, before its description of the machine is
  // read.
  EXPECT_THAT(Service.GetMessages(Migration::GetVMInfoFromMeta), IsEmpty());
  EXPECT_THAT(Service.GetMessages(Migration::Restore), IsEmpty());
}

}  // namespace
}  // namespace Testing
