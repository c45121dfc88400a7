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

/// At /vault: the archive "web" with the backups B1 and B2, and "db" with B1.
class RecoverVms : public CliTest {
protected:
  RecoverVms() {
    Fake::ItemTree tree(Model);
    Fake::Archives archives(Service, tree);
    const auto web = archives.Add(
        u"/vault", {.ArchiveUri = u"arl:/machine/vault/web", .Settings = {.Name = u"web"}});
    archives.AddBackup(web, u"B2", {.CreationTime = 2000});
    archives.AddBackup(web, u"B1", {.CreationTime = 1000});
    const auto db = archives.Add(
        u"/vault", {.ArchiveUri = u"arl:/machine/vault/db", .Settings = {.Name = u"db"}});
    archives.AddBackup(db, u"B1", {.CreationTime = 500});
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
};

TEST_F(RecoverVms, SendsEachMachineBackWhereItWasWhenNoPlaceIsGiven) {
  ASSERT_THAT(Halvcmd(Recover + "--backups=B2,B1 --ignore_errors"), Succeeded());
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
  // Of two backups with one id, the last in the list: archives in order, each oldest first.
  EXPECT_EQ(machines[1].SourceArchive.SliceUri, u"arl:/machine/vault/db/B1");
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
