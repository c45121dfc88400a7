/*
 * Registers canned answers on the fake service: bare success for the settings calls, the mount and
 * the restore, and a fixed machine description whatever meta text is passed in. The host and
 * machine added to the fake infrastructure agree with that description, the host in its type and
 * the machine in its name.
 */
#include "tests/cli/disks/served_recoveries.h"

#include "interfaces/disk.h"
#include "interfaces/migration.h"
#include "interfaces/mount.h"

namespace Testing {

namespace Migration = MigrationManagement::MigrationManager;
namespace Manager = DiskManagement::DiskManager;

void ServeRecoveries(Fake::FakeService& service, Fake::DiskManager& disks,
                     Fake::VirtualInfrastructure& vms) {
  disks.ServeCopyDisk(service);
  service.Succeed(Manager::SetRestoreBackupOptions);
  service.Succeed(Manager::SetSourceSelection);
  service.Succeed(Manager::ApplyDrivers);
  service.Succeed(MountManagement::MountManager::MountArchive);

  vms.Add({.ID = Common::MakeGuid("5E000000-0000-0000-0000-000000000001"),
           .Type = 5,
           .FullPath = u"esx1",
           .Parameters = {{u"Type", u"vmwesx"}, {u"VSHost", u"host-1"}, {u"Version", u"6.7.0"}}});
  // The ID must stay equal to the one in WebVm, which command lines pass as --vmid. The Uri names
  // the host by its FullPath, esx1.
  vms.Add({.ID = Common::MakeGuid("7A000000-0000-0000-0000-000000000002"),
           .Type = 4,
           .FullPath = u"web",
           .Parameters = {{u"Name", u"web"}, {u"Uri", u"vm://esx1/web"}}});
  service.Handle(Migration::GetVMInfoFromMeta, [](const std::u16string&,
                                                  MigrationManagement::VMInfo& info) {
    info = {
        .Type = u"vmwesx", .Name = u"web", .ProcessorsCount = 2, .MemorySize = 4096 * Fake::MiB};
  });
  service.Succeed(Migration::Restore);
}

}  // namespace Testing
