#include <gmock/gmock.h>

#include "interfaces/archive.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "types/group_restore.h"

namespace Testing {
namespace {

using MigrationManagement::RestoreEntireVmParameters;
using MigrationManagement::GroupRestore::Parameters;
using testing::IsEmpty;
using testing::SizeIs;
using Text = std::u16string;

constexpr Common::Guid RecoverVmsId = Common::MakeGuid("08FF37D8-FB90-49A3-828B-B9A8CDA417B3");
const std::string Recover = "recover vms --loc=/vault --credentials=al,loc-s3cret ";

/// At /vault: the archive "web" with the backups B1 and B2, and "db" with B3.
class RecoverVms : public CliTest {
protected:
  RecoverVms() {
    Archives.AddBackup(Web, u"B2", {.CreationTime = 2000});
    Archives.AddBackup(Web, u"B1", {.CreationTime = 1000});
    Archives.AddBackup(Db, u"B3", {.CreationTime = 500});
    Service.Handle(ArchiveManagement::ArchiveManager::GetArchivesUri,
                   [](const Text&, const AccessManagement::Logon&,
                      const ArchiveManagement::ArchiveFilter&, std::vector<Text>& uris) {
                     uris = {u"arl:/machine/vault/web", u"arl:/machine/vault/db"};
                   });
    Vms.Add({.ID = Fake::NumberedGuid(1),
             .Type = 5,
             .FullPath = u"esx1",
             .Parameters = {{u"VSHost", u"host-1"}}});
    Vms.Add({.ID = Fake::NumberedGuid(2),
             .Type = 10,
             .FullPath = u"gold",
             .Parameters = {{u"InfrastructuralId", u"resgroup-8"}}});
  }

  /// The parameters of the one message sent.
  Parameters Sent() const {
    const auto messages = Work.GetMessages();
    EXPECT_THAT(messages, SizeIs(1));
    if (messages.empty())
      return Parameters();
    EXPECT_EQ(messages.back().Command, RecoverVmsId);
    return Parameters(*messages.back().Argument);
  }

  Fake::VirtualInfrastructure Vms{Service};
  Fake::ItemTree Tree{Model};
  Fake::Archives Archives{Service, Tree};
  const Fake::Archives::Key Web = Archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/machine/vault/web", .Settings = {.Name = u"web"}});
  const Fake::Archives::Key Db = Archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/machine/vault/db", .Settings = {.Name = u"db"}});
};

TEST_F(RecoverVms, SendsEachMachineBackWhereItWasWhenNoPlaceIsGiven) {
  ASSERT_THAT(Halvcmd(Recover + "--backups=B2,B3 --ignore_errors"), Succeeded());
  const Parameters sent = Sent();
  EXPECT_FALSE(sent.GetShouldFailOnFirstError());
  const auto machines = sent.GetVMParams();
  ASSERT_THAT(machines, SizeIs(2));
  const RestoreEntireVmParameters expected{
      .SourceArchive = {.SliceUri = u"arl:/machine/vault/web/B2",
                        .LoginCredentials = {u"al", u"loc-s3cret"}},
      .Type = 1,
      .Destination = {.Type = 0},
      .NameTemplate = u"",
      .DiskAllocationType = 1};
  EXPECT_EQ(machines[0], expected);
  EXPECT_EQ(machines[1].SourceArchive.SliceUri, u"arl:/machine/vault/db/B3");
}

TEST_F(RecoverVms, SendsThemAllToTheServerPoolAndStorageGiven) {
  ASSERT_THAT(Halvcmd(Recover + "--backups=B2 --original_hierarchy=true --vmtype=hyperv "
                                "--vmserver_name=esx1 --vmresource_pool=gold --vmstorage=/ds "
                                "--credentials=st --vmname_template=copy-of --ignore_errors=false"),
              Succeeded());
  const Parameters sent = Sent();
  EXPECT_TRUE(sent.GetShouldFailOnFirstError());
  const RestoreEntireVmParameters machine = sent.GetVMParams().at(0);
  EXPECT_EQ(machine.Type, 5);
  EXPECT_EQ(machine.Destination,
            (MigrationManagement::VmTargetLocation{
                .Type = 2, .ServerID = u"host-1", .PoolID = u"resgroup-8", .Storage = u"/ds"}));
  EXPECT_EQ(machine.NameTemplate, u"copy-of");
  // A user name without a password counts as none.
  EXPECT_EQ(machine.StorageCredentials, (Common::Credentials{}));
}

TEST_F(RecoverVms, TakesAnyOtherTypeAsEsxButNeedsOneForAPlace) {
  ASSERT_THAT(Halvcmd(Recover + "--backups=B1 --original_hierarchy=false --vmtype=HyperV"),
              Succeeded());
  EXPECT_EQ(Sent().GetVMParams().at(0).Type, 1);
  EXPECT_EQ(Sent().GetVMParams().at(0).Destination.Type, 1u);

  for (const std::string options : {"--original_hierarchy=true", "--vmname_template=x"}) {
    EXPECT_THAT(Halvcmd(Recover + "--backups=B1 " + options),
                FailedWith(0x1510038, "Parameter 'vmtype' is not defined."));
  }
  EXPECT_THAT(Halvcmd("recover vms --backups=B1"),
              FailedWith(0x1510038, "Parameter 'loc' is not defined."));
  EXPECT_THAT(Halvcmd(Recover),
              FailedWith(0x151001B, "There are no backups in the backup archive."));
  for (const std::string backup : {"b1", "B9"}) {
    EXPECT_THAT(Halvcmd(Recover + "--backups=" + backup),
                FailedWith(0x1510020, "Failed to find backup URI by the backup's ID."));
  }
  EXPECT_THAT(Halvcmd(Recover + "--backups=B1 --vmtype=esx --vmresource_pool=silver"),
              FailedWith(0x1512014, "Failed to resolve item 'silver'."));
  EXPECT_THAT(Work.GetMessages(), SizeIs(1));
}

/// A backup is taken from the one archive of the location that holds its id, as the service
/// describes the archives that it lists.
TEST_F(RecoverVms, RecoversNothingThatTheIdsDoNotNameAlone) {
  using ArchiveManagement::ArchiveInfo;
  const auto describe = [this](std::function<void(std::vector<ArchiveInfo>&)> change) {
    Service.Handle(ArchiveManagement::ArchiveManager::GetArchivesInfo,
                   [change](const std::vector<Text>& uris, auto&, std::vector<ArchiveInfo>& infos) {
                     for (const Text& uri : uris)
                       infos.push_back({.ArchiveUri = uri});
                     change(infos);
                   });
  };
  const std::string asked = "The service has answered ArchiveManager.GetArchivesInfo for ";
  const struct {
    const char* Name;
    std::function<void(std::vector<ArchiveInfo>&)> Description;
    Common::ErrorCode Code;
    std::string Refusal;
  } cases[] = {
      {"a backup of two archives", [](auto&) {}, 0x1510019,
       "More than one backup in the location answers to the ID 'B1': arl:/machine/vault/web/B1, "
       "arl:/machine/vault/db/B1. Nothing was done."},
      {"another archive", [](auto& infos) { infos.back().ArchiveUri = u"arl:/machine/vault/mail"; },
       0xB90402,
       asked + "'arl:/machine/vault/web', 'arl:/machine/vault/db' with an item of "
               "'arl:/machine/vault/mail', which was not asked for"},
      {"a twin", [](auto& infos) { infos.push_back(infos.front()); }, 0xB90403,
       asked + "'arl:/machine/vault/web' with 2 items"},
  };
  Archives.AddBackup(Db, u"B1", {.CreationTime = 600});
  for (const auto& [name, description, code, refusal] : cases) {
    describe(description);
    EXPECT_THAT(Halvcmd(Recover + "--backups=B1"), FailedWith(code, refusal)) << name;
  }
  EXPECT_THAT(Work.GetMessages(), IsEmpty());
}

TEST_F(RecoverVms, ShowsNoPasswordAnywhere) {
  const auto run = Halvcmd(Recover +
                               "--backups=B1 --vmtype=esx --vmstorage=/ds "
                               "--credentials=st,st-s3cret --log=log",
                           {.Environment = {{"HALVANE_TRACE", "debug"}}});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_THAT(run.Out + run.Err + Folder.Read("log"), testing::Not(testing::HasSubstr("s3cret")));
  EXPECT_EQ(Sent().GetVMParams().at(0).StorageCredentials,
            (Common::Credentials{u"st", u"st-s3cret"}));
}

}  // namespace
}  // namespace Testing
