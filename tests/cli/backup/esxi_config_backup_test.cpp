// The backup of a server's own configuration: the server it finds, and the logon it sends for it.

#include "base/common/text_conversion.h"
#include "interfaces/centralized_instance.h"
#include "interfaces/instance.h"
#include "tests/cli/backup/backup_test.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/fake_service/vms/vm_items.h"

namespace Testing {
namespace {

using AccessManagement::Logon;
using Common::MakeGuid;
using namespace InstanceManagement;
using ConfigurationManagement::ArchiveFormats;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr Common::Guid EsxId = MakeGuid("2B7C9E41-58D3-4A6F-B0E2-7C1D9F3A5E86");
const std::u16string Esx = u"2B7C9E41-58D3-4A6F-B0E2-7C1D9F3A5E86";
constexpr Common::Guid OtherId = MakeGuid("91D0F4A2-3C6B-4E87-A5D9-0B2E8C7F1A34");

/// The server esx1.lab, which the tree of virtual machines also knows, and one that it does not.
class BackupEsxiConfig : public BackupTest {
protected:
  BackupEsxiConfig() {
    Vms.Add({.ID = EsxId, .Type = 5, .FullPath = u"esx1.lab"});
    Vms.Add({.ID = OtherId, .Type = 5, .FullPath = u"esx2.lab"});
    // A machine of the same name is no server.
    Vms.Add({.ID = MakeGuid("7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71"),
             .Type = 4,
             .FullPath = u"esx2.lab"});
    Fake::AddResolvableVmServer(Tree, Esx, u"esx1.lab");
  }

  static inline const std::string BackUp = "backup esxi_config --loc=/vault --arc=config ";

  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(BackupEsxiConfig, SendsTheServerWithItsLogonThroughEitherService) {
  for (const std::string service : {"", " --service=hms"}) {
    SCOPED_TRACE(service);
    const std::size_t asked = Tree.GetQueries().size();
    ASSERT_THAT(Halvcmd(BackUp + "--vmserver_name=esx1.lab --credentials=root,s3cret" + service),
                Succeeded());
    ASSERT_EQ(Work.GetMessages().back().Command, MakeGuid("D332948D-A7A9-4E07-B76C-253DCF6E17FB"));
    const auto plan = GetPlan(Work);
    EXPECT_EQ(plan.Options.SpecificParameters->Get<std::u16string>("BackupType"), u"gct::vms");
    EXPECT_EQ(plan.Options.BackupOptions.ArchiveFormat, ArchiveFormats::Automatic);
    EXPECT_EQ(plan.Target.Options.ProtectionSetAccessType, 2u);
    ASSERT_THAT(GetIncluded(plan), ElementsAre(Esx));
    EXPECT_EQ(plan.Target.Inclusions[0].Key.GetItemType(), "mms::vm::server");
    EXPECT_EQ(GetAccessToken(*plan.Target.Inclusions[0].Options), (Logon{u"root", u"s3cret"}));
    // The server is looked up in the tree of virtual machines, before the archives in the vault.
    const auto queries = Tree.GetQueries();
    const auto server = std::find_if(queries.begin() + asked, queries.end(), [](const auto& query) {
      return !query.Keys.empty() && query.Keys[0].GetItemType().starts_with("dms:");
    });
    ASSERT_NE(server, queries.begin() + asked);
    EXPECT_EQ(std::prev(server)->Context.Get<std::u16string>("TreeProjection"), u"gct::vms");
  }
  // The agent is asked for its servers, and the management server for its own.
  const auto [type, conditions, ids] = Service.GetCalls(InstanceManager::GetInstancesOfType).at(0);
  EXPECT_EQ(type, 5u);
  EXPECT_EQ(Service.GetCalls(CentralizedInstanceManager::GetInstanceIDList).size(), 1u);
}

TEST_F(BackupEsxiConfig, FindsTheServerByIdAndSendsAnEmptyLogonWithoutCredentials) {
  ASSERT_THAT(
      Halvcmd(BackUp + "--vmserver_id=" + Common::Utf16ToUtf8(Esx) + " --archive_format=12"),
      Succeeded());
  const auto plan = GetPlan(Work);
  EXPECT_THAT(GetIncluded(plan), ElementsAre(Esx));
  EXPECT_EQ(GetAccessToken(*plan.Target.Inclusions[0].Options), (Logon{u"", u""}));
  EXPECT_EQ(plan.Options.BackupOptions.ArchiveFormat, ArchiveFormats::Version12);
  const auto [ids, found] = Service.GetCalls(InstanceManager::GetList).at(0);
  EXPECT_THAT(ids, ElementsAre(EsxId));

  ASSERT_THAT(Halvcmd(BackUp + "--vmserver_name=esx1.lab --archive_format=AUTO"), Succeeded());
  EXPECT_EQ(GetPlan(Work).Options.BackupOptions.ArchiveFormat, ArchiveFormats::Automatic);
}

TEST_F(BackupEsxiConfig, FailsForAServerThatIsNotFoundBeforeSendingAnything) {
  const struct {
    std::string Options;
    Common::ErrorCode Code;
    std::string_view Text;
  } cases[] = {
      {"", 0x151200D, "Parameters 'vmserver_id, vmserver_name' are not defined."},
      {"--vmserver_id=" + Common::Utf16ToUtf8(Esx) + " --vmserver_name=esx1.lab", 0x151200D,
       "are mutually exclusive."},
      {"--vmserver_name=esx1.lab --archive_format=13", 0x151201F, "Value '13' is invalid."},
      {"--vmserver_name=esx1.lab --raw", 0x1510050, "'raw'"},
      {"--vmserver_name=ESX1.lab", 0x1510019, "ESX1.lab"},
      {"--vmserver_name=esx9", 0x1510019, "esx9"},
      // Known as an instance, but not in the tree.
      {"--vmserver_name=esx2.lab", 0x1512014,
       "Failed to resolve item '91D0F4A2-3C6B-4E87-A5D9-0B2E8C7F1A34'."},
  };
  for (const auto& [options, code, text] : cases)
    EXPECT_THAT(Halvcmd(BackUp + options), FailedWith(code, text)) << options;
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(BackupEsxiConfig, TakesOnlyTheItemOfTheServersIdAndRefusesTwo) {
  // A machine that bears the server's id as its name answers to the same text.
  Fake::AddVirtualMachine(Tree, u"7A1E0C52-93D4-4B1F-8E26-0D5C3B9A4F71", Esx);
  ASSERT_THAT(Halvcmd(BackUp + "--vmserver_name=esx1.lab"), Succeeded());
  const auto plan = GetPlan(Work);
  ASSERT_THAT(GetIncluded(plan), ElementsAre(Esx));
  EXPECT_EQ(plan.Target.Inclusions[0].Key.GetItemType(), "mms::vm::server");

  // An item of another type with the server's id: neither is taken.
  Fake::DeclareNamed(Tree, "mms::vm::cluster", u"vm");
  Tree.Add(Fake::HostsAndClusters(), {Esx, "mms::vm::cluster"}, u"esx1.lab",
           Por::Composite{{"AlternativeNames", Por::Array{Esx}}});
  const std::size_t sent = Work.GetMessages().size();
  const auto run = Halvcmd(BackUp + "--vmserver_id=" + Common::Utf16ToUtf8(Esx));
  EXPECT_THAT(run,
              FailedWith(0x1512014, "Failed to resolve item '" + Common::Utf16ToUtf8(Esx) + "'."));
  EXPECT_THAT(run.Err, HasSubstr("names more than one virtual server: mms::vm::cluster, "
                                 "mms::vm::server."));
  EXPECT_EQ(Work.GetMessages().size(), sent);
}

TEST_F(BackupEsxiConfig, ShowsProgressAndTheBackupButNoPassword) {
  const auto archive =
      AddArchive(Tree, AddVault(Tree, u"/vault"), {.Settings = {.Name = u"config"}});
  const auto backup = [&] {
    return AddSlice(Tree, archive, u"B4",
                    {.Kind = 1, .CreationTime = MadeInTheRun, .Description = u"weekly"})
        .GetLocalID();
  };
  const std::string options =
      "--vmserver_name=esx1.lab --credentials=root,hunter1 --loc=/vault --credentials=al,hunter2 "
      "--arc=config --password=hunter3";
  const auto run = RunShowingProgress("backup esxi_config --progress --log=log " + options, backup,
                                      25, {.Environment = {{"HALVANE_TRACE", "debug"}}});
  EXPECT_EQ(run.Status, 0);
  EXPECT_THAT(run.Err, HasSubstr("25%\n"));
  EXPECT_THAT(run.Err, HasSubstr("AccessToken"));
  EXPECT_THAT(run.Out, EndsWith("\nCreated backup: B4\ntype: incremental\n"
                                "date: 01.01.2100 00:00:00\ncomment: weekly\n"));
  EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), Not(HasSubstr("hunter")));

  Work.OnEach([](Fake::Activity& each) { each.Succeed(Por::Composite()); });
  Folder.Write("options", options);
  const auto fromFile = Halvcmd("backup esxi_config --log=log --file_params=options",
                                {.Environment = {{"HALVANE_TRACE", "debug"}}});
  EXPECT_EQ(fromFile.Status, 0) << fromFile.Err;
  EXPECT_THAT(fromFile.Out + fromFile.Err + Folder.Read("log"), Not(HasSubstr("hunter")));
  EXPECT_EQ(GetAccessToken(*GetPlan(Work).Target.Inclusions.at(0).Options),
            (Logon{u"root", u"hunter1"}));
}

}  // namespace
}  // namespace Testing
