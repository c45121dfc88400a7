#pragma once

#include <memory>
#include <string>

#include "definitions/types/credentials/logon.h"
#include "framework/host_api/remote_access.h"

namespace CommandLine {

/// How an item of a backup is named to the recover commands, for listings that show where an
/// item would be recovered from.
class RestorePath {
public:
  RestorePath() = default;
  RestorePath(const RestorePath&) = delete;
  RestorePath& operator=(const RestorePath&) = delete;
  virtual ~RestorePath() = default;

  /// Asks `target`, if need be. Throws Common::Error.
  virtual std::u16string GetPath(RemoteAccess& target) const = 0;
};

/// The item's own text, as it is; nothing is asked.
std::unique_ptr<RestorePath> CreateAsIsRestorePath(std::u16string item);

/// A disk or a volume of a disk backup, named by its strid: "2" for disk 2, and a volume by the
/// one numbering of the backup's disks (space_numbering.h), as "--disk" and "--volume" take them:
/// "1-3" for the volume numbered 3 on disk 1 `byNumber`, as with --oss_numbers, else for the
/// third volume that lies on disk 1. The target's disk manager opens the backup to find it. An
/// item that it does not know, or that is no disk and no volume of a basic disk, is
/// Code::PathItemNotResolved.
std::unique_ptr<RestorePath> CreateRestoreVolumePath(std::u16string item, std::u16string sliceUri,
                                                     std::u16string archivePassword,
                                                     AccessManagement::Logon credentials,
                                                     bool byNumber);

}  // namespace CommandLine
