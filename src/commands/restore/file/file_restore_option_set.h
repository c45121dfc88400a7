#pragma once

#include "commands/restore/common/common_restore_option_set.h"
#include "framework/options/vm_options.h"
#include "types/file_backup.h"
#include "types/restore.h"

namespace CommandLine::RestoreCommand {

/// The options of "recover file": which files to take, where to put them, and how.
class FileRestoreOptionSet {
public:
  explicit FileRestoreOptionSet(OptionSource& source);

  /// Throws if there are any.
  void RefuseExclusions() const;

  /// What to take and what to leave out, with each path of --file as the backup knows it. Without
  /// one, the whole backup is taken. Throws unless every one of them is found.
  std::list<FileManagement::PathListItem> PreparePaths(RemoteAccess& target,
                                                       const ArchiveAccess& backup) const;

  /// Empty for the original location. A folder of a virtual machine is looked up on the target.
  std::u16string GetDestinationPath(RemoteAccess& target) const;

  /// Writes all but the paths. Throws for a bad value of --overwrite.
  void FillFileRestoreParams(FileManagement::FileRestoreParams& params) const;
  /// The same settings and the destination, as a management server takes them.
  Gtob::Restore::FileMapping MakeFileMapping(RemoteAccess& target) const;

private:
  bool RecoversWholeBackup() const { return Files.ValueOr({}).empty(); }

  TextListOption Files{"file"};
  TextListOption Exclude{"exclude", IfEmpty::Keep};
  CommonLocationOption Destination{"target"};
  VMOption VirtualMachine;
  TextOption Overwrite{"overwrite"};
  BoolOption RecoverSecurity{"recover_security"};
  SwitchOption OriginalDate{"original_date"};
  SwitchOption RecoverAbsolutePath{"recover_absolute_path"};
};

}  // namespace CommandLine::RestoreCommand
