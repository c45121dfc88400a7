#pragma once

#include <optional>
#include <string>

#include "framework/host_api/remote_access.h"
#include "framework/options/application_aware_option.h"
#include "framework/options/archive_content_options.h"
#include "framework/options/bool_options.h"
#include "framework/options/disk_backup_source_option.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// What "backup disk" takes beside the common options: which disks and volumes, and how they are
/// read.
class DiskBackupOptions {
public:
  /// Reads and checks them.
  explicit DiskBackupOptions(OptionSource& source);

  /// Writes what the user gave over `settings`, and the specific parameters of a disk backup.
  void ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const;

  /// "--hsz_behavior" as typed.
  const auto& GetHszBehavior() const { return HszBehavior.Optional(); }

  /// The items of the machine that the backup takes: the machine itself without --disk and
  /// --volume, else the disks and volumes that they name. Each call asks the machine afresh.
  /// Throws when a name matches nothing, or when nothing named is among the machine's items.
  Gtob::Dto::ProtectionSet CreateSource(RemoteAccess& target) const;

private:
  void Validate() const;
  /// The rules by which the whole machine is backed up.
  std::u16string GetWholeMachineRule() const;
  Gtob::Dto::ProtectionSet CreateWholeMachineSource(RemoteAccess& target) const;

  SwitchOption Fast{"fast"};
  SwitchOption Raw{"raw"};
  OssNumbersOption OssNumbers;
  BoolOption Express{"express"};
  SwitchOption IncludeHsz{"include_hsz"};
  DiskBackupSourceOption Source;
  BoolOption MultiVolumeSnapshot{"multi_volume_snapshot"};
  ArchiveFormatOption ArchiveFormat;
  ApplicationAwareOption ApplicationAware;
  TextOption HszBehavior{"hsz_behavior"};
  ForensicOption Forensic;
  BoolOption RunningProcessesSnapshot{"running_processes_snapshot"};
};

/// The identifier by which the machine's own report knows it, as text. Throws the query's failure.
std::u16string GetMachineId(RemoteAccess& target);

}  // namespace CommandLine::BackupCommand
