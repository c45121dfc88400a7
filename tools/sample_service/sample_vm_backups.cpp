/*
 * Keeps backups of virtual machines in the vaults and turns them back into machines. A plan's run
 * goes through BackUp to Store, which adds a disk-archive backup and remembers under Mutex which
 * machine its URI holds. The mount and whole-recovery commands look that name up again, while the
 * recovery calls work from the metadata that Store wrote and from the target in the request. The
 * machines themselves belong to VirtualMachines, whose callbacks, set in the constructor, keep
 * disks and mounts in step with them.
 */
#include "tools/sample_service/sample_vm_backups.h"

#include <algorithm>
#include <ctime>

#include "data/schema/unit_conversion.h"
#include "interfaces/archive.h"
#include "interfaces/disk.h"
#include "interfaces/migration.h"
#include "tools/sample_service/sample_content.h"
#include "tools/sample_service/sample_machine.h"
#include "types/archive_operations.h"

namespace Sample {
namespace {

using Text = std::u16string;

constexpr Common::Guid MountCommand = Common::MakeGuid("A2478C15-E555-4DAE-B878-7D06466DE9AC");
constexpr Common::Guid RecoverWholeCommand =
    Common::MakeGuid("08FF37D8-FB90-49A3-828B-B9A8CDA417B3");

constexpr Common::ErrorCode NotFoundCode = 0x40011;
constexpr Common::ErrorCode RefusedCode = 0x40013;

constexpr std::string_view MachineType = "mms::vm::machine";
constexpr std::string_view ServerType = "mms::vm::server";
/// The key of a backup's description of the machine that it holds.
constexpr std::string_view MachineMetadata = "vm";

/// Of the flags of a recovery: the machine runs afterwards.
constexpr std::uint32_t PowerOnFlag = 0x1;

constexpr std::int64_t Day = 24 * 60 * 60;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

/// Where a machine that runs from a backup shows as mounted.
Text MountPointOf(const Text& machine) {
  // Mounting and the callback for a machine that is gone both build the path from the name alone,
  // so the one removes what the other added.
  return u"/run/halvane/vms/" + machine;
}

/// The description that a backup keeps of its machine, and the name in it.
Text Describe(const Text& machine) {
  return u"<vm>" + machine + u"</vm>";
}

// Undoes Describe by cutting off both tags: of the 14 characters that describe web01 it takes 14 -
// 4 - 5 = 5 from position 4. The tags cannot overlap in a text that passes the check, so the
// length never wraps below zero. Other text gives an empty name, which the caller takes as no
// description.
Text NameIn(const Text& description) {
  constexpr std::u16string_view Open = u"<vm>";
  constexpr std::u16string_view Close = u"</vm>";
  if (!description.starts_with(Open) || !description.ends_with(Close))
    return {};
  return description.substr(Open.size(), description.size() - Open.size() - Close.size());
}

}  // namespace

// OnEachMachine reports the machines already there at once, so they get their disks here too. Both
// callbacks run while VirtualMachines holds its lock, so they must not call its locking methods.
VmBackups::VmBackups(Machine& owner, Fake::FakeService& service, Fake::DiskManager& disks,
                     VirtualMachines& machines, MessageHandlers& commands, Work& jobs)
  : Owner(owner), Disks(disks), Machines(machines), Jobs(jobs) {
  // A machine's disks, those that its backups hold too, are where a recovery into it writes; a
  // machine that is gone is mounted no more.
  Machines.OnEachMachine([this](const Text& uri) { Disks.AddBackup(uri, MakeDisks()); },
                         [this](const Text& name) { Owner.RemoveMount(MountPointOf(name)); });
  ServeRecovery(service);
  Serve(commands);
}

// One inclusion of either type is enough; BackUp then passes over the plan's other inclusions.
bool VmBackups::Holds(const Gtob::Dto::ProtectionPlan& plan) {
  for (const auto& inclusion : plan.Target.Inclusions) {
    const std::string_view type = inclusion.Key.GetItemType();
    if (type == MachineType || type == ServerType)
      return true;
  }
  return false;
}

void VmBackups::AddHistory() {
  const std::int64_t time = std::time(nullptr) - 5 * Day;
  Store(u"/srv/backups", u"web-vm", u"web01", time);
}

// The vault comes first, as its answer is the URI that keys the map; Mutex is taken after that
// call, not held across it. The machine's name is kept twice: in the map for the commands, and in
// the metadata for GetVMInfoFromMeta.
Text VmBackups::Store(const Text& vault, const Text& archive, const Text& machine,
                      std::int64_t time, std::uint32_t kind) {
  const Text uri = Owner.AddBackup(vault, archive, time,
                                   {.Type = Vaults::DiskArchive,
                                    .Meta = {{std::string(MachineMetadata), Describe(machine)}},
                                    .Kind = kind});
  const std::lock_guard lock(Mutex);
  Backups.insert_or_assign(uri, machine);
  return uri;
}

// Refusals are thrown before the job starts, NameOf's for an unknown id among them. Only the first
// stage of the route is used, and the work holds its own copies of what it needs from the plan.
Fake::Activity VmBackups::BackUp(const Gtob::Dto::ProtectionPlan& plan, std::uint32_t kind) {
  if (plan.Route.Stages.empty())
    throw Common::Error(NotFoundCode, u"The plan names no vault.");
  // A machine is named by its id, a server by its id too; the backup keeps the name.
  std::vector<Text> names;
  for (const auto& inclusion : plan.Target.Inclusions) {
    if (inclusion.Key.GetItemType() == MachineType || inclusion.Key.GetItemType() == ServerType)
      names.push_back(Machines.NameOf(inclusion.Key.GetLocalID()));
  }
  if (names.size() != 1)
    throw Common::Error(RefusedCode, u"The sample service backs up one machine at a time.");
  const auto& stage = plan.Route.Stages.front();
  return Jobs.Start({.Name = u"Backing up virtual machines", .Sources = names},
                    [this, vault = stage.LocationUri, archive = stage.ArchiveName,
                     machine = names.front(), kind] {
                      const Text uri = Store(vault, archive, machine, std::time(nullptr), kind);
                      DMS::BackupOperationResult result;
                      result.SetOperationResult({{uri, {.Uri = uri}}});
                      return result.CloneUnit();
                    });
}

// Only backups that went through Store are known here; a backup of files in the same vault ends in
// NotFoundCode.
Text VmBackups::FindMachine(const Text& backupUri) {
  const std::lock_guard lock(Mutex);
  const auto found = Backups.find(backupUri);
  if (found == Backups.end())
    throw Common::Error(NotFoundCode, u"The backup holds no virtual machine.");
  return found->second;
}

void VmBackups::ServeRecovery(Fake::FakeService& service) {
  using namespace MigrationManagement;
  // Only the name comes from the backup; the hardware and the system are the same for each
  // machine.
  service.Handle(MigrationManager::GetVMInfoFromMeta, [](const Text& meta, VMInfo& info) {
    const Text name = NameIn(meta);
    if (name.empty())
      throw Common::Error(NotFoundCode, u"The backup holds no description of a machine.");
    info = {.Type = u"vmwesx",
            .Name = name,
            .ProcessorsCount = 2,
            .MemorySize = 4 * GiB,
            .GuestOS = u"Linux",
            .Version = u"vmx-19"};
  });
  // The new URI goes back in the caller's configuration. A Restore that carries it takes the
  // branch for an existing machine.
  service.Handle(MigrationManager::CreateDummyVM, [this](VMConfiguration& machine) {
    machine.TargetUri = Machines.AddMachine(machine.Name, machine.Host.value_or(u""), false);
  });
  namespace DiskManager = DiskManagement::DiskManager;
  Disks.ServeCopyDisk(service);
  service.Succeed(DiskManager::SetRestoreBackupOptions);
  service.Succeed(DiskManager::ApplyDrivers);
  service.Succeed(DiskManager::SetSourceSelection);
  // A machine that is not there yet is made by the recovery itself; an existing one is turned
  // off for it. Either runs afterwards only when the recovery asks for that.
  const auto recoverInto = [this](VMConfiguration& machine, std::uint32_t flags) {
    const bool running = (flags & PowerOnFlag) != 0;
    // An existing machine is found by what follows the last slash: a URI that ends in
    // esx1.lab/web01 gives web01, and the server is not looked at. Without a slash, npos + 1 wraps
    // to 0 and the whole text is the name.
    if (machine.TargetUri.empty())
      machine.TargetUri =
          Machines.AddMachine(machine.Name, machine.Host.value_or(u""), false, running);
    else if (!Machines.SetRunning(machine.TargetUri.substr(machine.TargetUri.rfind(u'/') + 1),
                                  running))
      throw Common::Error(NotFoundCode, u"There is no virtual machine " + machine.TargetUri + u".");
  };
  service.Handle(MigrationManager::Restore, [recoverInto](VMRestoreParameters& recovery) {
    recoverInto(recovery.VM, recovery.Flags);
  });
  service.Handle(MigrationManager::ConvertArchive,
                 [recoverInto](const ConvertArchiveParameters& recovery) {
                   // The request is constant, while recoverInto may write a new TargetUri, so it
                   // works on a copy.
                   VMConfiguration machine = recovery.VM;
                   recoverInto(machine, recovery.Flags);
                 });
}

void VmBackups::Serve(MessageHandlers& commands) {
  commands.On(MountCommand, [this](const Por::Unit& argument) {
    const Text machine = FindMachine(argument.GetOr<Text>("Origin.Uri"));
    // A second mount of a web01 backup without a name is refused while the first stands, as both
    // would be web01-mounted.
    Text name = argument.GetOr<Text>("Resurrection.DesiredName");
    if (name.empty())
      name = machine + u"-mounted";
    const Common::Guid host = argument.GetOr<Common::Guid>("HostID");
    // AddMachine throws for a name that is taken or a host that is unknown, so it runs before
    // AddMount: a refused request leaves no mount behind. The last argument marks the machine as
    // running from a backup, which unmounting and finalizing require.
    Machines.AddMachine(name, host.IsNull() ? Text() : Common::GuidToText(host), true);
    Owner.AddMount({.MountPoint = MountPointOf(name),
                    .Label = name,
                    .FileSystemType = u"vmfs",
                    .DeviceName = u"vm:" + name});
    return Jobs.Start({.Name = u"Running a virtual machine from a backup", .Sources = {name}});
  });
  commands.On(RecoverWholeCommand, [this](const Por::Unit& argument) {
    // All backups are looked up before any machine is touched, so one unknown URI leaves the
    // machines as they were.
    std::vector<Text> names;
    for (const Por::Unit& machine : argument.GetOr<Por::Array>("VMParams"))
      names.push_back(FindMachine(machine.GetOr<Text>("SourceArchive.SliceUri")));
    if (names.empty())
      throw Common::Error(RefusedCode, u"The request names no backup.");
    // Back where each was: over the machine of its name, or as that machine again.
    for (const Text& name : names) {
      // A machine still there is switched on in place; SetRunning gives false for one that is
      // gone, which is then made anew on the first server.
      if (!Machines.SetRunning(name, true))
        Machines.AddMachine(name, {}, false);
    }
    return Jobs.Start({.Name = u"Recovering virtual machines", .Sources = names});
  });
}

}  // namespace Sample
