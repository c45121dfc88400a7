// The part of a backup that needs only the file interfaces. A failure is thrown, and taken out of
// the object that stored it; chunks that were written by then stay written.
#pragma once

#include "files/file/backup/requests.h"
#include "files/file/dir.h"

/// Describes the entry of `dir`, or `dir` itself if `entry` is null. Never null.
std::unique_ptr<i_dir::iterator> DescribeEntry(i_dir& dir, const file_identifier* entry);

/// Backs up the entry of `dir`, or `dir` itself if `entry` is null. Once the entry is open, a
/// failure is the cause of a BackupFailed with the properties "path" and "name".
void CommonBackupFile(i_dir& dir, const file_identifier* entry, const BackupRequest& request);

/// Writes the chunks of `item`. `content` is null if there is none to back up.
void CommonBackupFile(i_file* content, i_dir::iterator& item, const BackupRequest& request);

/// Reads the content straight into chunks from the allocator of the writer.
void BackupPlainStream(i_file& content, BackupChunkWriter& writer, const BackupRequest& request);
