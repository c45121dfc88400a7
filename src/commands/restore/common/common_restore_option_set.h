#pragma once

#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/priority_option.h"
#include "framework/options/retry_option.h"
#include "framework/utils/operation_settings.h"
#include "types/configuration.h"

namespace DiskManagement {
struct RestoreBackupOptions;
}
namespace FileManagement {
struct FileRestoreParams;
}
namespace MigrationManagement {
class CommonRestoreOptions;
}

namespace CommandLine::RestoreCommand {

/// One backup, with all that opens it.
struct ArchiveAccess {
  std::u16string SliceUri;
  AccessManagement::Logon LocationCredentials;
  std::u16string ArchivePassword;
};

/// The options of every recover command: which backup to read, and how the recovery behaves.
class CommonRestoreOptionSet {
public:
  explicit CommonRestoreOptionSet(OptionSource& source);

  /// Throws unless an archive was named, and for a retry count without a delay.
  void Validate() const;

  /// The backup that --backup names, or else the newest, as the target knows it. Unless the user
  /// turned that off, the archive is reindexed first. Failures are thrown.
  std::u16string ResolveSliceUri(RemoteAccess& target) const;
  /// The same, together with the two below.
  ArchiveAccess GetArchiveAccess(RemoteAccess& target) const;
  /// Both are empty when they were not given.
  AccessManagement::Logon GetLocationCredentials() const;
  std::u16string GetArchivePassword() const;

  OperationSettings GetTaskRunSettings() const;

  bool UsesRegistryDefaults() const { return UseRegistryDefaults.IsEnabled(); }
  /// With --use_registry_defaults, replaces the configuration with the one that the target keeps.
  /// Call it first, so that the other options override that.
  void ApplyRegistryDefaults(RemoteAccess& target,
                             ConfigurationManagement::RestoreConfiguration& configuration) const;

  /// Both write the priority and the reboot switches even if they were not given: no stored
  /// default reboots a machine.
  void FillRestoreBackupOptions(DiskManagement::RestoreBackupOptions& options) const;
  void FillFileRestoreParams(FileManagement::FileRestoreParams& params) const;
  /// Sets only the switches that were given, and then the backup, which it looks up on `target`.
  /// What was set before a failure stays set.
  void FillCommonRestoreOptions(RemoteAccess& target,
                                MigrationManagement::CommonRestoreOptions& options) const;

private:
  ConfigurationManagement::PriorityConfiguration GetPriority() const;

  CommonArchiveOption Archive;
  TextOption Backup{"backup"};
  RecreateArchiveMetaOption RecreateArchiveMeta;
  SwitchOption FtpActive{"ftp_active"};
  SwitchOption Reboot{"reboot"};
  SwitchOption RebootAfter{"reboot_after"};
  SwitchOption SilentMode{"silent_mode"};
  RetryOption Retry;
  SwitchOption UseRegistryDefaults{"use_registry_defaults"};
  PriorityOption Priority{"process_priority"};
};

}  // namespace CommandLine::RestoreCommand
