#pragma once

#include <map>
#include <mutex>
#include <string>

#include "tests/support/fake_service/disks/disk_manager.h"
#include "tools/sample_service/sample_commands.h"
#include "tools/sample_service/sample_vaults.h"
#include "tools/sample_service/sample_vms.h"
#include "tools/sample_service/sample_work.h"
#include "types/backup_plan.h"

namespace Sample {

class Machine;

/// Backups of virtual machines and of a server's configuration: made by backup plans that name
/// machines or servers, kept as backups of the machine's disks in the vaults, and run as machines
/// (a mount, which list mounts also shows), recovered into new or existing machines, or recovered
/// whole back where they were. Safe on any thread.
class VmBackups {
public:
  /// Its backups and mounts are those of `owner`, which it only uses once the service serves.
  VmBackups(Machine& owner, Fake::FakeService& service, Fake::DiskManager& disks,
            VirtualMachines& machines, MessageHandlers& commands, Work& jobs);

  /// Whether the plan backs up virtual machines or servers rather than files or disks.
  static bool Holds(const Gtob::Dto::ProtectionPlan& plan);

  /// A backup of "web01" made some days before, in "/srv/backups".
  void AddHistory();
  /// A backup of the kind asked for, as Vaults names the kinds.
  Fake::Activity BackUp(const Gtob::Dto::ProtectionPlan& plan, std::uint32_t kind);

private:
  /// Adds the backup to the vault, and gives its URI.
  std::u16string Store(const std::u16string& vault, const std::u16string& archive,
                       const std::u16string& machine, std::int64_t time,
                       std::uint32_t kind = Vaults::IncrementalBackup);
  std::u16string FindMachine(const std::u16string& backupUri);
  void ServeRecovery(Fake::FakeService& service);
  void Serve(MessageHandlers& commands);

  Machine& Owner;
  Fake::DiskManager& Disks;
  VirtualMachines& Machines;
  Work& Jobs;
  std::mutex Mutex;
  /// The machine of each backup, by the backup's URI.
  std::map<std::u16string, std::u16string> Backups;
};

}  // namespace Sample
