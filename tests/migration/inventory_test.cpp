/*
 * Checks the lookup of a server by the type of its virtual machines and the reading of a machine's
 * description from a backup. The server lookup lists the instances and compares the platform each
 * one names in its "Type" attribute. The backup lookup requests the backup's information with its
 * metadata and has the service translate the machine's part of it.
 */
#include "migration/inventory.h"

#include "interfaces/archive.h"
#include "interfaces/instance.h"
#include "interfaces/migration.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"
#include "tests/support/served_target/served_target.h"

namespace MigrationManagement {
namespace {

using Fake::NumberedGuid;
using testing::IsEmpty;
using testing::SizeIs;

// Holds two servers with different platforms, an instance of another type, and a server without a
// platform, so that each lookup has near misses to pass over.
class Inventory : public Testing::ServedTarget {
protected:
  Inventory() {
    Vms.Add({.ID = NumberedGuid(1),
             .Type = 5,
             .FullPath = u"esx",
             .Parameters = {{u"Type", u"vmwesx"}}});
    Vms.Add({.ID = NumberedGuid(2),
             .Type = 5,
             .FullPath = u"esx",
             .Parameters = {{u"Type", u"mshyperv"}}});
    Vms.Add({.ID = NumberedGuid(3), .Type = 7, .FullPath = u"esx"});
    Vms.Add({.ID = NumberedGuid(4), .Type = 5, .FullPath = u"bare"});
  }

  Fake::VirtualInfrastructure Vms{Service};
};

TEST_F(Inventory, FindsTheFirstServerOfAMachineTypeOrTheDefaultInstance) {
  EXPECT_THAT(ListInstances(Target), SizeIs(4));
  EXPECT_EQ(FindServerByVmType(Target, 5, InstanceKind::VirtualServer).ID, NumberedGuid(2));
  // A server that names no platform is of the unknown type.
  EXPECT_EQ(FindServerByVmType(Target, 23, InstanceKind::VirtualServer).ID, NumberedGuid(4));
  // No server has machine type 7. The third instance has 7 as its own type, which is a different
  // number from the machine type, so the default instance is returned.
  EXPECT_EQ(FindServerByVmType(Target, 7, InstanceKind::VirtualServer), Instance{});
  // Every lookup lists the instances anew.
  EXPECT_THAT(Service.GetCalls(InstanceManagement::InstanceManager::GetIDs), SizeIs(4));

  Service.Fail(InstanceManagement::InstanceManager::GetList, 0x40011);
  // A failed listing is an error, not the default instance that stands for finding nothing.
  EXPECT_ERROR(0x40011, FindServerByVmType(Target, 5, InstanceKind::VirtualServer));
}

TEST_F(Inventory, ReadsTheMachineOfABackupFromItsFirstBackupOnly) {
  const auto docs = Archives.Add(u"/srv", {.Type = 2, .Settings = {.Name = u"web"}}, u"key");
  const auto described =
      Archives.AddBackup(docs, u"B1", {.MetaInformation = {{"vm", u"<vm name='web'/>"}}});
  // The metadata key is "VM" here and "vm" above; only the lower-case one is taken as the
  // machine's description.
  const auto bare = Archives.AddBackup(docs, u"B2", {.MetaInformation = {{"VM", u"<vm/>"}}});
  Service.Handle(MigrationManager::GetVMInfoFromMeta, [](const std::u16string& meta, VMInfo& info) {
    // The name "?" would reveal that some other text than the metadata of the first backup was
    // sent.
    info.Name = meta == u"<vm name='web'/>" ? u"web" : u"?";
    info.Type = u"vmwesx";
  });

  const AccessManagement::Logon account{u"ann", u"pw"};
  const VMInfo machine = GetVmInfoFromBackup(Target, described.GetLocalID(), account, u"key");
  EXPECT_EQ(machine.Name, u"web");
  const auto [uris, password, logon, options, infos] =
      Service.GetCalls(ArchiveManagement::ArchiveManager::GetSlicesInfo).at(0);
  EXPECT_EQ(uris, std::vector<std::u16string>{described.GetLocalID()});
  EXPECT_EQ(password, u"key");
  EXPECT_EQ(logon, account);
  EXPECT_TRUE(options.IncludeAdditionalInformation);

  // Without a description the result is an empty VMInfo, and the service is not asked to translate
  // anything: the count stays at the one call made for the first backup.
  EXPECT_EQ(GetVmInfoFromBackup(Target, bare.GetLocalID(), account, u"key"), VMInfo{});
  EXPECT_THAT(Service.GetCalls(MigrationManager::GetVMInfoFromMeta), SizeIs(1));
  // A wrong password comes through as the archive's error and is not mistaken for a backup without
  // a machine.
  EXPECT_ERROR(Fake::Archives::WrongPasswordCode,
               GetVmInfoFromBackup(Target, described.GetLocalID(), account, u"guess"));
}

}  // namespace
}  // namespace MigrationManagement
