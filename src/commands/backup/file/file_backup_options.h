#pragma once

#include "commands/backup/common/backup_printer.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/archive_content_options.h"
#include "framework/options/bool_options.h"
#include "framework/options/option_with_credentials.h"
#include "framework/options/vm_options.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// What "backup file" takes beside the common options: which files, and how they are read.
class FileBackupOptions {
public:
  explicit FileBackupOptions(OptionSource& source);

  /// Throws for a bad value of --snapshot.
  void ValidateSnapshot() const;
  void ApplyToSettings(Gtob::Dto::ProtectionOptions& settings) const;

  /// The items that the paths name on the machine. Each path that names none is a warning on
  /// `printer`, unless that leaves nothing to back up: then Code::ItemNotResolved is thrown.
  Gtob::Dto::ProtectionSet CreateSource(RemoteAccess& target, const BackupPrinter& printer) const;

private:
  std::vector<Common::TypedText> BuildItemPaths() const;

  PathListOption Include{"include"};
  TextOption Snapshot{"snapshot"};
  VMOption VirtualMachine;
  BoolOption MultiVolumeSnapshot{"multi_volume_snapshot"};
  ArchiveFormatOption ArchiveFormat;
};

}  // namespace CommandLine::BackupCommand
