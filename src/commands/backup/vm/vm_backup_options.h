#pragma once

#include <string>
#include <vector>

#include "commands/backup/common/backup_printer.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/application_aware_option.h"
#include "framework/options/archive_content_options.h"
#include "framework/options/bool_options.h"
#include "framework/options/disk_backup_source_option.h"
#include "framework/options/retry_option.h"
#include "migration/vm_lookup.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// What "backup vm" takes beside the common options: which machines, or which of their disks and
/// volumes, and how their snapshots are taken.
class VMBackupOptions {
public:
  /// Reads and checks them: at least one machine must be named.
  explicit VMBackupOptions(OptionSource& source);

  /// Writes what the user gave over `settings`, the changed block tracking, the archive format
  /// and the specific parameters of a backup of virtual machines.
  void ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const;

  /// The items of the machines that were named, or of their disks and volumes, in the order of
  /// the options. Each machine is found by the one lookup of a virtual machine (vm_lookup.h), and
  /// its disks and volumes below it; a text that finds two machines, a part that finds two items,
  /// or two texts that find one machine (`--vmid` of a machine and `--vmname` of it too) throw
  /// before anything else. Each name that finds nothing is a warning on `printer`, unless nothing
  /// is found at all: then Code::ItemNotResolved is thrown, naming the machines.
  Gtob::Dto::ProtectionSet CreateSource(RemoteAccess& target, const BackupPrinter& printer) const;

private:
  /// A machine that the user named, with the name of the option that names it.
  struct NamedMachine {
    VmNaming Naming;
    std::string_view Option;
  };

  /// Every machine that the user named, ids first, then names, then configuration paths.
  std::vector<NamedMachine> GetMachines() const;

  TextListOption VmIds{"vmid"};
  TextListOption VmNames{"vmname"};
  TextListOption VmConfigs{"vmconfig"};
  DiskBackupSourceOption Source;
  DWordOption SimultaneousBackups{"simultaneous_backup"};
  TextOption CbtModeText{"cbt_mode"};
  SwitchOption Raw{"raw"};
  ArchiveFormatOption ArchiveFormat;
  ApplicationAwareOption ApplicationAware;
  RetryOption SnapshotRetry{"vmsnapshot_retry_count", "vmsnapshot_retry_delay"};
  BoolOption SnapshotQuiesce{"vmsnapshot_quiesce"};

  /// The `CbtUsage` of the backup: 0 when the machine has it enabled, 1 always, 2 never.
  std::uint32_t CbtMode = 1;
};

}  // namespace CommandLine::BackupCommand
