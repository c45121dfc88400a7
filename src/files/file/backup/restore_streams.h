// The copies of a content chunk into a restored file. A failure is thrown, and taken out of the
// file that stored it; what was written by then stays. The callback may be null.
#pragma once

#include "files/file/backup/backup_callback.h"
#include "files/file/file.h"

/// Copies the source to its end.
void RestorePlainStream(i_file& source, o_file& target, BackupCallback* callback);

/// Restores the unnamed data records and sparse blocks of a Windows backup stream, which must come
/// in rising order of their offsets, and leaves holes between them. Other records are read over.
void RestoreWindowsStream(i_file& source, ro_file& target, BackupCallback* callback);
