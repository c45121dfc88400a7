// What a backup of virtual machines takes, where it finds them, and what it sends.

#include "base/common/text_conversion.h"
#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"
#include "tests/cli/backup/backup_test.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"

namespace Testing {
namespace {

using Common::MakeGuid;
using namespace InstanceManagement;
using ConfigurationManagement::ArchiveFormats;
using ConfigurationManagement::BackupConfiguration;
using Por::Serialization::SerializeToUnit;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr Common::Guid WebId = MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71");
constexpr Common::Guid DbId = MakeGuid("0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D");
constexpr Common::Guid MailId = MakeGuid("B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B");
const std::u16string Web = u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71";
const std::u16string Db = u"0C9B8A7D-6E5F-4A3B-9C2D-1E0F9A8B7C6D";
const std::u16string Mail = u"B3C4D5E6-0718-4293-A4B5-C6D7E8F90A1B";

Instance Machine(const Common::Guid& id, std::u16string platform) {
  return {.ID = id, .Type = 4, .Parameters = {{u"Type", std::move(platform)}}};
}

/// The machines web and db run on VMware, mail on Hyper-V. Each has two disks, the first with two
/// volumes.
class BackupVm : public BackupTest {
protected:
  BackupVm() {
    Fake::DiskLayout disks;
    disks.AddDisk(1, 100 * Fake::MiB)
        .Volume({.Size = 40 * Fake::MiB})
        .Volume({.Size = 20 * Fake::MiB});
    disks.AddDisk(2, 50 * Fake::MiB).Volume({.Size = 10 * Fake::MiB});
    const auto esx = Fake::AddVmServer(Tree, u"S-1", u"esx1.lab");
    const auto hyperV = Fake::AddVmServer(Tree, u"S-2", u"hv1.lab");
    for (const auto& [host, id, name] :
         {std::tuple{esx, Web, u"web"}, {esx, Db, u"db"}, {hyperV, Mail, u"mail"}})
      Fake::AddVmDisks(Tree, Fake::AddVmOn(Tree, host, id, name), disks);
    Vms.Add(Machine(WebId, u"vmwesx"));
    Vms.Add(Machine(DbId, u"vmwesx"));
    Vms.Add(Machine(MailId, u"mshyperv"));
  }

  /// The ids that the agent was asked for, in each of its calls.
  std::vector<std::list<Common::Guid>> AgentLookups() {
    std::vector<std::list<Common::Guid>> lookups;
    for (const auto& [ids, found] : Service.GetCalls(InstanceManager::GetList))
      lookups.push_back(ids);
    return lookups;
  }

  static inline const std::string BackUp = "backup vm --loc=/vault --arc=daily ";

  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(BackupVm, SendsEveryMachineNamedWithItsSettings) {
  ASSERT_THAT(Halvcmd(BackUp + "--vmname=web --vmid=" + Common::Utf16ToUtf8(Db) +
                      " --vmconfig=mail --simultaneous_backup=1 --cbt_mode=Off --archive_format=11 "
                      "--vmsnapshot_retry_count=4 --vmsnapshot_retry_delay=2m "
                      "--vmsnapshot_quiesce=off --raw"),
              Succeeded());

  ASSERT_EQ(Work.GetMessages().size(), 1u);
  EXPECT_EQ(Work.GetMessages()[0].Command, MakeGuid("D332948D-A7A9-4E07-B76C-253DCF6E17FB"));
  const auto plan = GetPlan(Work);
  EXPECT_EQ(plan.Name, u"Backup Now");
  EXPECT_EQ(plan.OwnerID, Fake::Activities::OwnerId);
  EXPECT_EQ(plan.Options.SpecificParameters->Get<std::u16string>("BackupType"), u"gct::vms");
  // Ids come first, then names, then configuration paths; "mail" is no configuration path here,
  // but every text is looked up alike.
  EXPECT_THAT(GetIncluded(plan), ElementsAre(Db, Web, Mail));
  EXPECT_EQ(plan.Target.Options.ProtectionSetAccessType, 2u);
  EXPECT_EQ(plan.Target.Inclusions.at(0).Key.GetItemType(), "mms::vm::machine");

  BackupConfiguration expected;
  expected.SimultaneousBackups.SimultaneousBackupsNumber = 1;
  expected.IncrementalBackup.CbtUsage = 2;
  expected.DiskBackup.SectorBySector = true;
  expected.ArchiveFormat = ArchiveFormats::Version11;
  expected.VMBackup.Snapshot.RetryConfiguration.ReattemptsCount = 4;
  expected.VMBackup.Snapshot.RetryConfiguration.ReattemptTimeFrame = {1, 120};
  expected.VMBackup.Snapshot.Quiesce = false;
  EXPECT_EQ(SerializeToUnit(plan.Options.BackupOptions), SerializeToUnit(expected));

  // Each name is looked up in the tree of virtual machines, every item that answers to it, and the
  // machines by their ids.
  std::size_t searches = 0;
  for (const auto& query : Tree.GetQueries()) {
    // The archives are looked up, and read, in the vault.
    if (query.Wants != Fake::ItemQuery::Kind::Children ||
        query.Keys.at(0).GetItemType().starts_with("dms:"))
      continue;
    ++searches;
    EXPECT_EQ(query.Context.GetOr<std::u16string>("TreeProjection"), u"gct::vms");
  }
  EXPECT_GE(searches, 3u);
  EXPECT_THAT(AgentLookups(), ElementsAre(std::list{DbId, WebId, MailId}));
}

TEST_F(BackupVm, WritesTheDefaultsOfItsOwnSettingsAndOnlyWhatIsGiven) {
  const std::pair<std::string, void (*)(BackupConfiguration&)> cases[] = {
      {"", [](auto&) {}},
      {"--cbt_mode=on", [](auto&) {}},
      {"--cbt_mode=ON --archive_format=AUTO", [](auto&) {}},
      {"--cbt_mode=on_if_enabled", [](auto& c) { c.IncrementalBackup.CbtUsage = 0; }},
      {"--archive_format=12", [](auto& c) { c.ArchiveFormat = ArchiveFormats::Version12; }},
      {"--raw=off", [](auto&) {}},
      {"--vmsnapshot_retry_count=7",
       [](auto& c) { c.VMBackup.Snapshot.RetryConfiguration.ReattemptsCount = 7; }},
      // A delay alone, or before its count.
      {"--vmsnapshot_retry_delay=5",
       [](auto& c) {
         c.VMBackup.Snapshot.RetryConfiguration.ReattemptTimeFrame = {1, 5};
       }},
      {"--vmsnapshot_retry_delay=1h --vmsnapshot_quiesce=on --vmsnapshot_retry_count=0",
       [](auto& c) {
         c.VMBackup.Snapshot.RetryConfiguration = {.ReattemptTimeFrame = {1, 3600},
                                                   .ReattemptsCount = 0};
       }},
  };
  for (const auto& [options, change] : cases) {
    SCOPED_TRACE(options);
    ASSERT_THAT(Halvcmd(BackUp + "--vmname=web " + options), Succeeded());
    BackupConfiguration expected;
    change(expected);
    EXPECT_EQ(SerializeToUnit(GetPlan(Work).Options.BackupOptions), SerializeToUnit(expected));
  }
}

TEST_F(BackupVm, BacksUpTheDisksAndVolumesNamedOfEachMachine) {
  ASSERT_THAT(Halvcmd(BackUp + "--vmname=web,db --disk=1,2"), Succeeded());
  EXPECT_THAT(GetIncluded(GetPlan(Work)),
              ElementsAre(Web + u"@disk-1", Web + u"@disk-2", Db + u"@disk-1", Db + u"@disk-2"));
  // Each machine is asked for once, however many of its disks are backed up.
  EXPECT_THAT(AgentLookups().back(), ElementsAre(WebId, DbId));

  ASSERT_THAT(Halvcmd(BackUp + "--vmid=" + Common::Utf16ToUtf8(Db) + " --disk=2 --volume=1-2"),
              Succeeded());
  const auto plan = GetPlan(Work);
  EXPECT_THAT(GetIncluded(plan), ElementsAre(Db + u"@disk-2", Db + u"@vol-1-2"));
  EXPECT_EQ(plan.Target.Inclusions.at(1).Key.GetItemType(), "mms::vm::volume");
}

TEST_F(BackupVm, RefusesANameOfTwoMachinesAlsoForTheirDisks) {
  const std::u16string other = u"C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C";
  Fake::DiskLayout disks;
  disks.AddDisk(1, 10 * Fake::MiB).Volume({.Size = 5 * Fake::MiB});
  Fake::AddVmDisks(Tree, Fake::AddVmOn(Tree, Fake::HostsAndClusters(), other, u"web"), disks);
  const std::string twice =
      "'web' names more than one virtual machine: " + Common::Utf16ToUtf8(Web + u", " + other);
  // Also beside a machine that is found.
  const std::string db = " --vmid=" + Common::Utf16ToUtf8(Db) + " --disk=2";
  for (const std::string& parts :
       {std::string(), std::string(" --disk=1"), std::string(" --volume=1-1"), db}) {
    SCOPED_TRACE(parts);
    EXPECT_THAT(Halvcmd(BackUp + "--vmname=web" + parts), FailedWith(0x1510019, twice));
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

// A machine named twice, by two options or by two spellings in one, would be put into the plan
// twice: refused naming both, as the line shows them, and nothing is sent.
TEST_F(BackupVm, RefusesTwoNamesOfOneMachine) {
  const std::string web = Common::Utf16ToUtf8(Web);
  const std::pair<std::string, std::string> cases[] = {
      {"--vmid=" + web + " --vmname=web",
       "Parameters 'vmid' and 'vmname' name one virtual machine: '" + web + "' and 'web'."},
      {"--vmname=db --vmconfig=web --vmid=" + web + " --disk=1",
       "Parameters 'vmid' and 'vmconfig' name one virtual machine: '" + web + "' and 'web'."},
      // A name finds the machine of that id too.
      {"--vmname=web," + web,
       "Parameter 'vmname' names one virtual machine more than once: 'web' and '" + web + "'."},
  };
  for (const auto& [options, refusal] : cases)
    EXPECT_THAT(Halvcmd(BackUp + options), FailedWith(0x1510019, refusal)) << options;
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupVm, TakesOnlyTheDisksOfTheMachineFound) {
  // A machine named as the id of another: the path of the other's disk finds its disk too.
  const std::u16string other = u"C4D5E6F7-1829-43A4-B5C6-D7E8F90A1B2C";
  Fake::DiskLayout disks;
  disks.AddDisk(1, 10 * Fake::MiB).Volume({.Size = 5 * Fake::MiB});
  Fake::AddVmDisks(Tree, Fake::AddVmOn(Tree, Fake::HostsAndClusters(), other, Web), disks);
  ASSERT_THAT(Halvcmd(BackUp + "--vmid=" + Common::Utf16ToUtf8(Web) + " --disk=1 --volume=1-1"),
              Succeeded());
  EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(Web + u"@disk-1", Web + u"@vol-1-1"));
}

TEST_F(BackupVm, BacksUpHyperVMachinesSectorBySector) {
  const std::pair<std::string, bool> cases[] = {
      {"--vmname=mail", true},          {"--vmname=mail --raw=off", true},
      {"--vmname=mail,web", false},     {"--vmname=mail,web --raw", true},
      {"--vmname=mail --disk=1", true},
  };
  for (const auto& [options, raw] : cases) {
    ASSERT_THAT(Halvcmd(BackUp + options), Succeeded()) << options;
    EXPECT_EQ(GetPlan(Work).Options.BackupOptions.DiskBackup.SectorBySector, raw) << options;
  }

  // No instance says what the machine is.
  Fake::AddVirtualMachine(Tree, u"gone", u"gone");
  ASSERT_THAT(Halvcmd(BackUp + "--vmname=gone"), Succeeded());
  EXPECT_TRUE(GetPlan(Work).Options.BackupOptions.DiskBackup.SectorBySector);
  EXPECT_THAT(AgentLookups().back(), ElementsAre(Common::Guid{}));
}

/// The machine whose kind is tested is the machine named: a service that answers for web with the
/// record of mail, or with a second record of web on Hyper-V, makes no backup of every sector.
TEST_F(BackupVm, TestsTheKindOfNoMachineButTheOneNamed) {
  const std::string web = Common::Utf16ToUtf8(Web);
  const struct {
    const char* Name;
    std::function<std::list<Instance>(std::list<Instance>)> Answer;
    Common::ErrorCode Code;
    std::string Refusal;
  } cases[] = {
      {"the record of another machine",
       [](std::list<Instance>) { return std::list{Machine(MailId, u"mshyperv")}; }, 0xb90402,
       "for '" + web + "' with an item of '" + Common::Utf16ToUtf8(Mail) +
           "', which was not asked for"},
      {"a twin of another kind",
       [](std::list<Instance> records) {
         records.push_back(Machine(WebId, u"mshyperv"));
         return records;
       },
       0xb90403, "for '" + web + "' with 2 items: which of them it means is unknown"},
  };
  for (const auto& [name, answer, code, refusal] : cases) {
    const auto handler = [this, answer](const std::list<Common::Guid>& ids,
                                        std::list<Instance>& found) {
      found = answer(Vms.RecordsOf(ids));
    };
    Service.Handle(InstanceManager::GetList, handler);
    Service.Handle(CentralizedInstanceManager::GetInstanceList, handler);
    for (const std::string road : {"", " --service=hms"}) {
      EXPECT_THAT(Halvcmd(BackUp + "--vmname=web" + road), FailedWith(code, refusal))
          << name << road;
    }
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupVm, WarnsOfEachNameThatFindsNothingAndFailsIfAllDo) {
  const auto run = Halvcmd(BackUp + "--log=log --vmname=lost,web,gone");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("Warning 0x1512014: Failed to resolve item 'lost'.\n"));
  EXPECT_THAT(run.Err, HasSubstr("Failed to resolve item 'gone'."));
  EXPECT_THAT(Folder.Read("log"), HasSubstr("Failed to resolve item 'gone'."));
  EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(Web));

  const auto disks = Halvcmd(BackUp + "--vmname=web,lost --disk=2,9");
  EXPECT_EQ(disks.Status, 0) << disks.Err;
  EXPECT_THAT(disks.Err, HasSubstr("Failed to resolve item 'web/9'."));
  EXPECT_THAT(disks.Err, HasSubstr("Failed to resolve item 'lost/2'."));
  EXPECT_THAT(GetIncluded(GetPlan(Work)), ElementsAre(Web + u"@disk-2"));

  const std::size_t sent = Work.GetMessages().size();
  EXPECT_THAT(Halvcmd(BackUp + "--vmname=lost,gone"),
              FailedWith(0x1512014, "Failed to resolve item 'lost, gone'."));
  EXPECT_THAT(Halvcmd(BackUp + "--vmname=web --disk=9 --volume=3-1"),
              FailedWith(0x1512014, "Failed to resolve item 'web'."));
  EXPECT_EQ(Work.GetMessages().size(), sent);
}

TEST_F(BackupVm, RefusesBadOptionsBeforeAskingAnything) {
  const struct {
    std::string Options;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"", 0x151200D, "Parameters 'vmid, vmname, vmconfig' are not defined."},
      {"--vmname=web --cbt_mode=enabled", 0x151004A,
       "Value 'enabled' is invalid for parameter 'cbt_mode'."},
      {"--vmname=web --simultaneous_backup=two", 0x151201F, "'simultaneous_backup'"},
      {"--vmname=web --vmsnapshot_quiesce=maybe", 0x151201F, "'vmsnapshot_quiesce'"},
      {"--vmname=web --archive_format=13", 0x151201F, "Value '13' is invalid."},
      {"--vmname=web --fast", 0x1510050, "'fast'"},
      // An id in braces names no machine, whatever the vault holds.
      {"--vmname=web --vmid={7A000000-0000-0000-0000-000000000002}", 0x1510055,
       "Failed to convert string '{7A000000-0000-0000-0000-000000000002}' to GUID."},
      {"--vmname=web --vmid=7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71,web", 0x1510055,
       "Failed to convert string 'web' to GUID."},
  };
  for (const auto& [options, code, text] : cases)
    EXPECT_THAT(Halvcmd(BackUp + options), FailedWith(code, text)) << options;
  EXPECT_THAT(Service.GetHellos(), IsEmpty());
}

TEST_F(BackupVm, AsksAManagementServerForItsCentralList) {
  ASSERT_THAT(Halvcmd(BackUp + "--vmname=mail,db --service=hms"), Succeeded());
  const auto plan = GetPlan(Work);
  EXPECT_THAT(GetIncluded(plan), ElementsAre(Mail, Db));
  EXPECT_FALSE(plan.Options.BackupOptions.DiskBackup.SectorBySector);
  const auto lookups = Service.GetCalls(CentralizedInstanceManager::GetInstanceList);
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_THAT(std::get<0>(lookups[0]), ElementsAre(MailId, DbId));
  EXPECT_THAT(AgentLookups(), IsEmpty());
}

TEST_F(BackupVm, ShowsProgressAndThenTheBackupThatWasMade) {
  const auto archive =
      AddArchive(Tree, AddVault(Tree, u"/vault"), {.Settings = {.Name = u"daily"}});
  const auto backup = [&] {
    return AddSlice(Tree, archive, u"B1", {.Kind = 2, .CreationTime = MadeInTheRun}).GetLocalID();
  };
  const auto run = RunShowingProgress(
      BackUp + "--vmname=web --progress --log=log --log_format=unstructured", backup, 60);
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Err, EndsWith("60%\n100%\n"));
  EXPECT_THAT(run.Out, EndsWith("\nCreated backup: B1\ntype: differential\n"
                                "date: 01.01.2100 00:00:00\ncomment: \n"));
  EXPECT_THAT(Folder.Read("log"), HasSubstr("backup:\n  guid: B1\n  type: differential\n"));
}

TEST_F(BackupVm, ShowsNoPasswordAnywhere) {
  const std::string options =
      "--vmname=web,smb://al:hunter1@nas/gone --loc=ftp://al:hunter3@nas/vault "
      "--credentials=al,hunter4 --arc=daily --password=hunter5 "
      "--application_aware --credentials=sa,hunter6";
  Folder.Write("options", options);
  for (const std::string& given : {options, std::string("--file_params=options")}) {
    const auto run = Halvcmd("backup vm --log=log --progress " + given,
                             {.Environment = {{"HALVANE_TRACE", "debug"}}});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_THAT(run.Err, HasSubstr("ProtectionPlanData"));
    EXPECT_THAT(run.Err, HasSubstr("Failed to resolve item 'smb://al"));
    EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("hunter")));
  }
  EXPECT_EQ(GetPlan(Work).Options.BackupOptions.ArchiveProtection.PasswordUrl.Password, u"hunter5");
}

TEST_F(BackupVm, HelpShowsItsTwoParagraphs) {
  const auto run = Halvcmd("help backup vm");
  EXPECT_THAT(run, Succeeded());
  EXPECT_THAT(run.Out,
              HasSubstr("|--vmconfig=<paths>}\n\n      You can specify one or more virtual "
                        "machines to be backed up. The --vmname parameter is "
                        "case-sensitive.\n\n--simultaneous_backup=<number>\n\n      Number "
                        "of virtual machines"));
}

}  // namespace
}  // namespace Testing
