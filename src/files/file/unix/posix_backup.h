#pragma once

#include "files/file/backup/requests.h"
#include "files/file/unix/posix_dir.h"

/// Backs up the entry, or `dir` itself if `entry` is null, with its extended attributes and, for a
/// regular file or a directory, its flags. Flags that cannot be read or written are left out.
Common::Error PosixBackupFile(posix_dir& dir, const file_identifier* entry,
                              const BackupRequest& request);

/// Restores an entry; a regular file gets its extended attributes back. Every failure is a
/// RestoreFailed with its cause.
Common::Error PosixRestoreFile(posix_dir& dir, std::u16string_view name,
                               const RestoreRequest& request);
