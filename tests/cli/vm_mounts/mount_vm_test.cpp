// Running a virtual machine from a backup: which backup, server, pool and network the request
// names, and what is refused before anything is sent.

#include "base/common/base64.h"
#include "base/common/text_conversion.h"
#include "data/por/walking_route.h"
#include "interfaces/archive.h"
#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"
#include "interfaces/migration.h"
#include "tests/cli/vm_mounts/vm_command_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "types/run_vm.h"

namespace Testing {
namespace {

using AccessManagement::Logon;
using Fake::NumberedGuid;
using testing::IsEmpty;
using testing::SizeIs;
namespace Agent = InstanceManagement::InstanceManager;
namespace Central = InstanceManagement::CentralizedInstanceManager;

const auto MountVmId = Common::MakeGuid("A2478C15-E555-4DAE-B878-7D06466DE9AC");
// These two ids are named because they are used twice: to add the server and the pool, and to
// check what the request holds.
constexpr Common::Guid Esx1 = Common::MakeGuid("B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B");
constexpr Common::Guid Gold = Common::MakeGuid("D5E6F708-293A-44B5-86D7-E8F90A1B2C3D");
// The URI of the archive. A backup's URI is this with a slash and the backup's id, so B1 is Web +
// u"/B1".
const std::u16string Web = u"/srv/vault#arl:/vault/machine/web";

// Builds an archive "web" of five backups, some holding a machine, and a list of servers and pools
// with names that are unique, doubled or shared with a machine. Mounted runs a line and decodes
// the request it sent. Besides that request the tests check the way to it: which backups were
// opened, which instance lists were read, and that this happened before the message.
class MountVm : public VmCommandTest {
protected:
  MountVm() {
    // The first and the third backup hold a machine named "web".
    for (const auto& [id, meta] : {std::pair{u"B1", u"<vm web>"},
                                   {u"B2", u"<vm db>"},
                                   {u"B3", u"<vm web>"},
                                   {u"B4", u"<vm Web>"}}) {
      Archives.AddBackup(WebKey, id, {.MetaInformation = {{"vm", meta}}});
    }
    // The newest backup describes no machine. It is what a line without --vmname and --backup
    // takes, and a search that finds nothing, as for "WEB", has to get past it.
    Archives.AddBackup(WebKey, u"B5");
    Service.Handle(MigrationManagement::MigrationManager::GetVMInfoFromMeta,
                   [](const std::u16string& meta, MigrationManagement::VMInfo& info) {
                     // Cuts the name out of the description: "<vm web>" has 8 characters, so this
                     // takes 3 from position 4 and gives "web". Descriptions in these tests have
                     // to keep this form.
                     info.Name = meta.substr(4, meta.size() - 5);
                   });

    Vms.Add({.ID = Esx1, .Type = 5, .FullPath = u"esx1"});
    // Two servers of one name, for the refusal of a name that does not settle on one. "esx" is
    // also the start of "esx1", which must not be taken for it.
    Vms.Add({.ID = NumberedGuid(1), .Type = 5, .FullPath = u"esx"});
    Vms.Add({.ID = NumberedGuid(2), .Type = 5, .FullPath = u"esx"});
    // A machine of the server's name is no server.
    Vms.Add({.ID = NumberedGuid(3), .Type = 4, .FullPath = u"esx1"});
    Vms.Add({.ID = Gold, .Type = 10, .FullPath = u"gold"});
    Vms.Add({.ID = NumberedGuid(4), .Type = 10, .FullPath = u"silver"});
    Vms.Add({.ID = NumberedGuid(5), .Type = 10, .FullPath = u"silver"});

    // What had been asked when the message came.
    Work.On(MountVmId, [this](Fake::Activity& activity) {
      // The counts are taken when the message arrives, in the order agent lists, central lists,
      // backups opened. Comparing them with the counts after the run shows whether anything was
      // read later than that.
      AskedBefore = {Service.GetCalls(Agent::GetList).size(),
                     Service.GetCalls(Central::GetInstanceList).size(), BackupsOpened().size()};
      // The handler takes the place of the default answer, so it has to end the activity itself
      // for the command to succeed.
      activity.Succeed();
    });
  }

  RunVmFromImage::RunVMRequest Mounted(const std::string& line) {
    return RunVmFromImage::RunVMRequest(SentBy(line, MountVmId));
  }

  /// The backups whose machine was read, one list for each read. The other reads of backups only
  /// listed them.
  std::vector<std::vector<std::u16string>> BackupsOpened() {
    std::vector<std::vector<std::u16string>> opened;
    for (const auto& [uris, password, logon, options, infos] :
         Service.GetCalls(ArchiveManagement::ArchiveManager::GetSlicesInfo)) {
      // Opening a backup asks for its additional information, and a plain listing does not; this
      // is how the two are told apart.
      if (options.IncludeAdditionalInformation) {
        // The check also runs from the handler of each mount message. A line that opens backups
        // and is then sent therefore has to give this password and these credentials.
        EXPECT_EQ(password, u"key");
        EXPECT_EQ(logon, (Logon{u"ann", u"pw"}));
        opened.push_back(uris);
      }
    }
    return opened;
  }

  // WebKey is made from Archives, so it has to be declared after it. All members exist before the
  // constructor's body runs, which is why the body can add backups and instances to them.
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key WebKey =
      Archives.Add(u"/srv/vault", {.Type = 2, .Settings = {.Name = u"web"}}, u"key");
  Fake::VirtualInfrastructure Vms{Service};
  // Each mount message overwrites this, so it tells of the latest one.
  std::vector<std::size_t> AskedBefore;
};

TEST_F(MountVm, RunsTheFirstBackupOfTheMachineOnTheServerAndPoolNamed) {
  const std::string line =
      "mount vm --loc=/srv/vault --credentials=ann,pw --arc=web --password=key --vmname=web "
      "--vmserver_name=esx1 --vmstorage=datastore1 --vmresource_pool=gold --auto_start "
      "--vmnetwork=lan --target_vmname=web-copy";
  // The same line runs twice: with the default service, which reads the agent's list of instances,
  // and with hms, which reads the central one.
  for (const auto& [service, agent] : {std::pair{"", true}, {" --service=hms", false}}) {
    SCOPED_TRACE(service);
    // The fake keeps its calls over both rounds, so the reads of one round are found by
    // subtracting what was there before.
    const std::size_t readsBefore =
        Service.GetCalls(Agent::GetList).size() + Service.GetCalls(Central::GetInstanceList).size();
    const RunVmFromImage::RunVMRequest request = Mounted(line + service);

    const RunVmFromImage::VMTarget machine = request.GetResurrection();
    EXPECT_EQ(machine.GetDesiredName(), u"web-copy");
    // The request holds the opposite of the option: --auto_start is sent as power on not
    // suppressed.
    EXPECT_FALSE(machine.GetSuppressPowerOn());
    const auto adapters = machine.GetHardware().GetNetworkAdapters();
    // The test has to stop here if the list is empty, since the next lines read its first element.
    ASSERT_THAT(adapters, SizeIs(1));
    EXPECT_EQ(adapters[0].GetNetworkName(), u"lan");
    EXPECT_FALSE(adapters[0].HasAdapterType());
    EXPECT_FALSE(machine.HasExistingVmUri());
    EXPECT_EQ(request.GetHostID(), Esx1);
    EXPECT_EQ(request.GetResourcePoolID(), Gold);
    EXPECT_EQ(request.GetDatastore(), u"datastore1");
    const RunVmFromImage::Slice backup = request.GetOrigin();
    EXPECT_EQ(backup.GetUri(), Web + u"/B1");
    EXPECT_EQ(backup.GetLocationCredentials(), (Logon{u"ann", u"pw"}));
    EXPECT_EQ(backup.GetArchivePassword(), u"key");
    // The backup is given by its URI alone; the archive's name and the slice's id stay unset.
    EXPECT_FALSE(backup.HasArchiveName());
    EXPECT_FALSE(request.HasSliceID());

    // The server and the pool are read from the list of the service's kind, and the walk over the
    // backups stops at the first that holds the machine; all before the message.
    const std::size_t agentReads = Service.GetCalls(Agent::GetList).size();
    const std::size_t centralReads = Service.GetCalls(Central::GetInstanceList).size();
    // One read is for the server and one for the pool.
    EXPECT_EQ(agentReads + centralReads - readsBefore, 2u);
    // Looks at the list that this round should not touch. In the first round the central count is
    // still 0; in the second the agent's count is still 2, left from the first.
    EXPECT_EQ(agent ? centralReads : agentReads, agent ? 0u : 2u);
    // The first round expects {2, 0, 1} and the second {2, 2, 2}. As these are the counts after
    // the run, being equal means that nothing was read once the message had come.
    EXPECT_EQ(AskedBefore, (std::vector<std::size_t>{agentReads, centralReads, agent ? 1u : 2u}));
  }
  const std::vector<std::u16string> first{Web + u"/B1"};
  // One entry for each round, holding B1 alone, so B3, which also holds a "web", was not opened.
  EXPECT_EQ(BackupsOpened(), (std::vector{first, first}));
}

TEST_F(MountVm, TakesTheNewestBackupOrTheOneNamedAndLeavesTheRestEmpty) {
  const std::string archive =
      "mount vm --loc=/srv/vault --credentials=ann,pw --arc=web --password=key ";
  // An archive without a password, so that a line with nothing but the location and the archive is
  // complete.
  Archives.AddBackup(Archives.Add(u"/srv/open", {.Type = 2, .Settings = {.Name = u"open"}}), u"O1");
  const RunVmFromImage::RunVMRequest newest = Mounted("mount vm --loc=/srv/open --arc=open");
  EXPECT_EQ(newest.GetOrigin().GetUri(), u"/srv/open#arl:/vault/machine/open/O1");
  // What is not given is sent as an empty value: no logon, empty texts and null ids. The network
  // adapters are the exception and stay unset.
  EXPECT_EQ(newest.GetOrigin().GetLocationCredentials(), Logon{});
  EXPECT_EQ(newest.GetOrigin().GetArchivePassword(), u"");
  EXPECT_EQ(newest.GetResurrection().GetDesiredName(), u"");
  // Without --auto_start the machine is not to be powered on.
  EXPECT_TRUE(newest.GetResurrection().GetSuppressPowerOn());
  EXPECT_FALSE(newest.GetResurrection().GetHardware().HasNetworkAdapters());
  EXPECT_EQ(newest.GetHostID(), Common::Guid());
  EXPECT_EQ(newest.GetResourcePoolID(), Common::Guid());
  EXPECT_EQ(newest.GetDatastore(), u"");
  // Nothing asked the instances, and no backup was opened.
  EXPECT_THAT(Service.GetCalls(Agent::GetList), IsEmpty());
  // The newest backup is found from the listing. Opening one is needed only to learn the name of
  // its machine.
  EXPECT_THAT(BackupsOpened(), IsEmpty());

  // A backup named by --backup is taken as it is, though B2 is neither the first nor the newest.
  EXPECT_EQ(Mounted(archive + "--backup=B2 --vmserver_id=B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B")
                .GetOrigin()
                .GetUri(),
            Web + u"/B2");
  // A name is matched to the letter: "Web" is the machine of the fourth backup only.
  EXPECT_EQ(Mounted(archive + "--vmname=Web").GetOrigin().GetUri(), Web + u"/B4");

  // The option without a value means true, and "false" gives the same as leaving it out.
  for (const auto& [option, suppressed] : std::map<std::string, bool>{
           {"--auto_start", false}, {"--auto_start=true", false}, {"--auto_start=false", true}}) {
    EXPECT_EQ(Mounted(archive + option).GetResurrection().GetSuppressPowerOn(), suppressed)
        << option;
  }
}

TEST_F(MountVm, RefusesWhatItCannotFindExactlyAndSendsNothing) {
  const std::string archive = "mount vm --loc=/srv/vault --arc=web --password=key ";
  // Each line has a single thing wrong, apart from the bare "mount vm", where the archive is
  // reported. The id ending in 3 exists, but belongs to the machine that shares the server's name,
  // so it is refused as a server. "WEB" and "Gold" differ from real names by letter case alone.
  const std::tuple<std::string, Common::ErrorCode, std::string> cases[] = {
      {"mount vm", 0x151002A, "Parameter 'arc' is not defined."},
      {"mount vm --loc= --arc=web", 0x1510042, "Value of parameter 'loc' is empty."},
      {archive + "--vmname=web --backup=B1", 0x1510019,
       "Parameters 'vmname' and 'backup' are mutually exclusive."},
      {archive + "--vmname=WEB", 0x1510019, "Cannot find the specified virtual machine 'WEB'."},
      // A name that finds nothing is quoted as the line shows it, with what it keeps back.
      {archive + "--vmname=x--password=pw", 0x1510019,
       "Cannot find the specified virtual machine 'x--password=*'."},
      {archive + "--vmresource_pool=x--password=pw", 0x1512014,
       "Failed to resolve item 'x--password=*'."},
      {archive + "--vmserver_name=x--password=pw", 0x1510019,
       "Failed to resolve virtual server 'x--password=*'."},
      {archive + "--backup=B9", 0x1510020, "Failed to find backup URI by the backup's ID."},
      {archive + "--vmserver_name=esx", 0x1510019,
       "'esx' names more than one virtual server: 5E6C1A00-7D2B-4C8E-9F30-000000000001, "
       "5E6C1A00-7D2B-4C8E-9F30-000000000002."},
      {archive + "--vmserver_id=5E6C1A00-7D2B-4C8E-9F30-000000000003", 0x1510019,
       "Failed to resolve virtual server '5E6C1A00-7D2B-4C8E-9F30-000000000003'."},
      {archive + "--vmserver_id=esx1", 0x1512020, "Value 'esx1' is invalid."},
      {archive + "--vmresource_pool=Gold", 0x1512014, "Failed to resolve item 'Gold'."},
      // Of two pools of one name, neither is taken.
      {archive + "--vmresource_pool=silver", 0x1510019,
       "'silver' names more than one resource pool: 5E6C1A00-7D2B-4C8E-9F30-000000000004, "
       "5E6C1A00-7D2B-4C8E-9F30-000000000005."},
      {archive + "--vmid=5E6C1A00-7D2B-4C8E-9F30-000000000003", 0x1510050, "vmid"},
  };
  for (const auto& [line, code, text] : cases)
    EXPECT_THAT(Halvcmd(line), FailedWith(code, text)) << line;
  // Counts the mount messages alone, so other messages of the runs would not disturb the check.
  EXPECT_THAT(MessagesOf(MountVmId), IsEmpty());

  // An empty archive fails in two ways. Without a name the newest backup is wanted and there is
  // none; with a name the search ends without a match, and the machine is reported as not found.
  Archives.Add(u"/srv/empty", {.Type = 2, .Settings = {.Name = u"none"}});
  EXPECT_THAT(Halvcmd("mount vm --loc=/srv/empty --arc=none"),
              FailedWith(0x151001B, "There are no backups in the backup archive."));
  EXPECT_THAT(Halvcmd("mount vm --loc=/srv/empty --arc=none --vmname=web"),
              FailedWith(0x1510019, "Cannot find the specified virtual machine 'web'."));

  // This comes last because every later run would fail too. The line without further options is a
  // valid one, so the error shown is the activity's own.
  Work.FailEach(Common::Error(0x40011, u"The host has no room."));
  EXPECT_THAT(Halvcmd(archive), FailedWith(0x40011, "The host has no room."));
}

TEST_F(MountVm, RefusesAServiceThatDescribesAnotherBackupThanTheOneAsked) {
  using ArchiveManagement::SliceInfo;
  const std::string web = Common::Utf16ToUtf8(Web);
  // Asked for the machine in a backup of "db", the service describes a backup of "web" in its
  // place, or in front of it. Its listings of the backups are true.
  const std::pair<bool, std::string> answers[] = {{false, web + "/B3"}, {true, web + "/B3"}};
  // In the first case the answer to an opening holds B3 alone; in the second it holds B3 and then
  // the backup that was asked for.
  for (const auto& [withAsked, described] : answers) {
    Service.Handle(
        ArchiveManagement::ArchiveManager::GetSlicesInfo,
        [withAsked](const std::vector<std::u16string>& uris, auto&, auto&,
                    const ArchiveManagement::GetSlicesInfoOptions& options,
                    std::vector<SliceInfo>& infos) {
          // The foreign item goes first. Taking the first item without comparing URIs would find
          // "web" and mount B3 in place of the backup that was asked for.
          if (options.IncludeAdditionalInformation)
            infos.push_back({.SliceUri = Web + u"/B3", .MetaInformation = {{"vm", u"<vm web>"}}});
          // A listing gets back just the URIs it asked for. For an opening these are added in the
          // second case only, each with a machine "db", so that the one "web" is in the foreign
          // item.
          if (!options.IncludeAdditionalInformation || withAsked) {
            for (const std::u16string& uri : uris)
              infos.push_back({.SliceUri = uri, .MetaInformation = {{"vm", u"<vm db>"}}});
          }
        });
    // The error names B1 as the backup asked for, as the search opens that one first and stops at
    // the wrong answer without going on to B2.
    EXPECT_THAT(Halvcmd("mount vm --loc=/srv/vault --arc=web --password=key --vmname=web"),
                FailedWith(0xb90402, "for '" + web + "/B1' with an item of '" + described +
                                         "', which was not asked for"))
        << described;
  }
  // Covers both rounds: neither the replaced nor the added item led to a request.
  EXPECT_THAT(MessagesOf(MountVmId), IsEmpty());
}

TEST_F(MountVm, SendsItsRequestInTheseBytes) {
  // The ids of the server and the pool are constants of this file and B3 is named outright, so the
  // request comes out the same in each run.
  EXPECT_THAT(Halvcmd("mount vm --loc=/srv/vault --credentials=ann,pw --arc=web --password=key "
                      "--backup=B3 --vmserver_name=esx1 --vmstorage=datastore1 "
                      "--vmresource_pool=gold --auto_start=false --vmnetwork=lan "
                      "--target_vmname=web-copy"),
              Succeeded());
  Por::Blob blob;
  // The unit is written as it was sent, without passing through the typed request, so that nothing
  // is filled in or dropped on the way.
  Por::Util::WriteUnitToBlob(*MessagesOf(MountVmId).at(0).Argument, blob);
  // The whole serialised request is compared, including parts that no other test reads. A field
  // added, renamed or moved, or a changed default, makes this fail even when the getters still
  // return the same values.
  EXPECT_EQ(
      Common::Utf16ToUtf8(Common::Base64Encode(blob)),
      "VUNQDRIAAABEAGEAdABhAHMAdABvAHIAZQBVDRQAAABkAGEAdABhAHMAdABvAHIAZQAxAEVQDQwAAABIAG8AcwB0"
      "AEkARABVDObVxLMYB5NCpLXG1+j5ChtFUA0MAAAATwByAGkAZwBpAG4AVUNQDRYAAABBAHIAYwBoAGkAdgBlAE4A"
      "YQBtAGUAVQ0AAAAAVA0GAAAATgBpAGwAVQBFRVANHgAAAEEAcgBjAGgAaQB2AGUAUABhAHMAcwB3AG8AcgBkAFUN"
      "BgAAAGsAZQB5AFQNEAAAAE8AYgBzAGMAdQByAGUAZABVAEVFUA0mAAAATABvAGMAYQB0AGkAbwBuAEMAcgBlAGQA"
      "ZQBuAHQAaQBhAGwAcwBVQ1ANEAAAAFAAYQBzAHMAdwBvAHIAZABVDQQAAABwAHcARVANEAAAAFUAcwBlAHIATgBh"
      "AG0AZQBVDQYAAABhAG4AbgBFVA0EAAAASQBzAFUNLgAAAEEAYwBjAGUAcwBzAE0AYQBuAGEAZwBlAG0AZQBuAHQA"
      "OgA6AEwAbwBnAG8AbgBFVA0OAAAAVgBlAHIAcwBpAG8AbgBVCAEAAAAAAAAARUVQDQYAAABVAHIAaQBVDUgAAAAv"
      "AHMAcgB2AC8AdgBhAHUAbAB0ACMAYQByAGwAOgAvAHYAYQB1AGwAdAAvAG0AYQBjAGgAaQBuAGUALwB3AGUAYgAv"
      "AEIAMwBFVA0EAAAASQBzAFUNKgAAAFIAdQBuAFYAbQBGAHIAbwBtAEkAbQBhAGcAZQA6ADoAUwBsAGkAYwBlAEVF"
      "UA0cAAAAUgBlAHMAbwB1AHIAYwBlAFAAbwBvAGwASQBEAFUMCPfm1ToptUSG1+j5ChssPUVQDRgAAABSAGUAcwB1"
      "AHIAcgBlAGMAdABpAG8AbgBVQ1ANHAAAAEMAaABlAGMAawBIAGUAYQByAHQAYgBlAGEAdABVAQBUDQYAAABOAGkA"
      "bABVAEVFUA0yAAAAQwBoAGUAYwBrAEgAZQBhAHIAdABiAGUAYQB0AEkAbgBpAHQAVABpAG0AZQBvAHUAdABVBgAA"
      "AABUDQYAAABOAGkAbABVAEVFUA0wAAAAQwBoAGUAYwBrAEgAZQBhAHIAdABiAGUAYQB0AFIAZQB0AHIAeQBDAG8A"
      "dQBuAHQAVQYAAAAAVA0GAAAATgBpAGwAVQBFRVANNAAAAEMAaABlAGMAawBIAGUAYQByAHQAYgBlAGEAdABSAGUA"
      "dAByAHkAVABpAG0AZQBvAHUAdABVBgAAAABUDQYAAABOAGkAbABVAEVFUA0WAAAARABlAHMAaQByAGUAZABOAGEA"
      "bQBlAFUNEAAAAHcAZQBiAC0AYwBvAHAAeQBFUA0aAAAARQB4AGkAcwB0AGkAbgBnAFYAbQBVAHIAaQBVDQAAAABU"
      "DQYAAABOAGkAbABVAEVFUA0QAAAASABhAHIAZAB3AGEAcgBlAFVDUA0WAAAAQwBvAHIAZQBUAGgAcgBlAGEAZABz"
      "AFUGAAAAAFQNBgAAAE4AaQBsAFUARUVQDRIAAABEAGkAcwBrAEkAbgBmAG8AcwBVQVQNBgAAAE4AaQBsAFUARUVQ"
      "DRAAAABGAGwAYQB2AG8AcgBJAEQAVQ0AAAAAVA0GAAAATgBpAGwAVQBFRVANFAAAAE0AZQBtAG8AcgB5AFMAaQB6"
      "AGUAVQgAAAAAAAAAAFQNBgAAAE4AaQBsAFUARUVQDR4AAABOAGUAdAB3AG8AcgBrAEEAZABhAHAAdABlAHIAcwBV"
      "QVVDUA0WAAAAQQBkAGEAcAB0AGUAcgBUAHkAcABlAFUGAAAAAFQNBgAAAE4AaQBsAFUARUVQDRYAAABJAHMAQwBv"
      "AG4AbgBlAGMAdABlAGQAVQEAVA0GAAAATgBpAGwAVQBFRVANBgAAAE0AQQBDAFUNAAAAAFQNBgAAAE4AaQBsAFUA"
      "RUVQDRYAAABOAGUAdAB3AG8AcgBrAE4AYQBtAGUAVQ0GAAAAbABhAG4ARVANFAAAAFAAcgBvAHAAZQByAHQAaQBl"
      "AHMAVUFUDQYAAABOAGkAbABVAEVFVA0EAAAASQBzAFUNJAAAAFYATQA6ADoATgBlAHQAdwBvAHIAawBBAGQAYQBw"
      "AHQAZQByAEVFVA0WAAAASQBzAEMAbwBuAHQAYQBpAG4AZQByAFUNDAAAAHYAZQBjAHQAbwByAEVFUA0cAAAAUABy"
      "AG8AYwBlAHMAcwBvAHIAQwBvAHIAZQBzAFUGAAAAAFQNBgAAAE4AaQBsAFUARUVQDR4AAABQAHIAbwBjAGUAcwBz"
      "AG8AcgBzAEMAbwB1AG4AdABVBgAAAABUDQYAAABOAGkAbABVAEVFUA0kAAAAUAByAG8AYwBlAHMAcwBvAHIAcwBD"
      "AG8AdQBuAHQATQBhAHgAVQYAAAAAVA0GAAAATgBpAGwAVQBFRVANDgAAAFYAZQByAHMAaQBvAG4AVQ0AAAAAVA0G"
      "AAAATgBpAGwAVQBFRVQNBAAAAEkAcwBVDSgAAABWAE0AOgA6AEgAYQByAGQAdwBhAHIAZQBTAGUAdAB0AGkAbgBn"
      "AHMARUVQDR4AAABTAHUAcABwAHIAZQBzAHMAUABvAHcAZQByAE8AbgBVAQFFUA0kAAAAVgBhAGwAaQBkAGEAdABl"
      "AFMAYwByAGUAZQBuAHMAaABvAHQAVQEAVA0GAAAATgBpAGwAVQBFRVANKgAAAFYAYQBsAGkAZABhAHQAaQBvAG4A"
      "SQBuAGkAdABUAGkAbQBlAG8AdQB0AFUGAAAAAFQNBgAAAE4AaQBsAFUARUVQDSgAAABWAGEAbABpAGQAYQB0AGkA"
      "bwBuAFIAZQB0AHIAeQBDAG8AdQBuAHQAVQYAAAAAVA0GAAAATgBpAGwAVQBFRVANLAAAAFYAYQBsAGkAZABhAHQA"
      "aQBvAG4AUgBlAHQAcgB5AFQAaQBtAGUAbwB1AHQAVQYAAAAAVA0GAAAATgBpAGwAVQBFRVQNBAAAAEkAcwBVDTAA"
      "AABSAHUAbgBWAG0ARgByAG8AbQBJAG0AYQBnAGUAOgA6AFYATQBUAGEAcgBnAGUAdABFRVANDgAAAFMAbABpAGMA"
      "ZQBJAEQAVUNQDRIAAABBAHIAYwBoAGkAdgBlAEkARABVDAAAAAAAAAAAAAAAAAAAAABUDQYAAABOAGkAbABVAEVF"
      "UA0QAAAAQgBhAGMAawB1AHAASQBEAFUMAAAAAAAAAAAAAAAAAAAAAFQNBgAAAE4AaQBsAFUARUVQDQ4AAABWAGEA"
      "dQBsAHQASQBEAFUMAAAAAAAAAAAAAAAAAAAAAFQNBgAAAE4AaQBsAFUARUVUDQQAAABJAHMAVQ0uAAAAUgB1AG4A"
      "VgBtAEYAcgBvAG0ASQBtAGEAZwBlADoAOgBTAGwAaQBjAGUASQBEAEVUDQYAAABOAGkAbABVAEVFVA0EAAAASQBz"
      "AFUNOAAAAFIAdQBuAFYAbQBGAHIAbwBtAEkAbQBhAGcAZQA6ADoAUgB1AG4AVgBNAFIAZQBxAHUAZQBzAHQARUU=");
}

}  // namespace
}  // namespace Testing
