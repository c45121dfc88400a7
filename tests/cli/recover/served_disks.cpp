#include "tests/cli/recover/served_disks.h"

#include <map>

#include "interfaces/disk.h"
#include "tests/support/fake_service/archives/archives.h"
#include "tests/support/fake_service/disks/disk_manager.h"

namespace Testing {

using Fake::MiB;
namespace Manager = DiskManagement::DiskManager;

Fake::DiskLayout MachineDisks() {
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Size = 40 * MiB})
      .Free(30 * MiB)
      .Volume({.Letter = u"D", .Size = 20 * MiB});
  machine.AddDisk(2, 100 * MiB);
  machine.AddDisk(3, 100 * MiB);
  return machine;
}

Fake::DiskManager ServeDiskBackups(Fake::FakeService& service, Fake::DataModel& model) {
  Fake::ItemTree tree(model);
  Fake::Archives archives(service, tree);
  const auto sys = archives.Add(
      u"/vault", {.ArchiveUri = u"arl:/machine/vault/sys", .Settings = {.Name = u"sys"}},
      u"arc-s3cret");
  archives.AddBackup(sys, u"B1", {.CreationTime = 1000});

  // C uses 20 MiB, so that the machine's D of 20 MiB holds it, put onto it.
  Fake::DiskLayout backup;
  backup.AddDisk(1, 80 * MiB)
      .Volume({.Letter = u"C", .Size = 30 * MiB, .Free = 10 * MiB})
      .Volume({.Label = u"Data", .Size = 20 * MiB, .Free = 10 * MiB});
  backup.AddDisk(2, 50 * MiB).Volume({.Letter = u"E", .Size = 10 * MiB});

  Fake::DiskManager disks(service, tree, model);
  disks.SetMachine(MachineDisks());
  disks.AddBackup(std::u16string(SliceOfB1), backup, u"arc-s3cret");
  disks.ServeCopyDisk(service);
  service.Succeed(Manager::SetRestoreBackupOptions);
  service.Succeed(Manager::ApplyDrivers);
  service.Succeed(Manager::Analyse);
  return disks;
}

std::vector<std::string> DiskManagerCalls(Fake::FakeService& service) {
  constexpr std::uint32_t DiskManagerComponent = 149;
  const std::map<std::uint32_t, std::string> names = {{2, "GetView"},
                                                      {5, "Apply"},
                                                      {6, "Analyse"},
                                                      {9, "CopyDisk"},
                                                      {10, "Perform"},
                                                      {14, "ApplyDrivers"},
                                                      {15, "SetRestoreBackupOptions"},
                                                      {17, "ResolveStrids"},
                                                      {20, "SetSource"},
                                                      {22, "AutomapDisks"},
                                                      {23, "AutomapVolumes"},
                                                      {26, "FindSourceDisksByPattern"},
                                                      {27, "FindTargetDisksByPattern"},
                                                      {28, "FindSourceSpacesByPattern"},
                                                      {29, "FindTargetSpacesByPattern"}};
  std::vector<std::string> calls;
  for (const Ipc::CallMessage& message : service.GetMessages()) {
    if (message.ComponentId == DiskManagerComponent)
      calls.push_back(names.contains(message.MethodId) ? names.at(message.MethodId)
                                                       : std::to_string(message.MethodId));
  }
  return calls;
}

}  // namespace Testing
