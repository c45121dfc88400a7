#pragma once

#include <memory>

#include "files/file/backup/chunk_kind.h"
#include "files/file/file.h"

struct RestoreChunk {
  BackupChunkKind Kind{};
  std::unique_ptr<i_file> Payload;
};

/// What the caller of a restore provides: the chunks of one entry, in the order of the backup.
class RestoreChunkSource : public virtual file_object {
public:
  /// The payload is null when no chunk is left, and after storing an error.
  virtual RestoreChunk NextChunk() = 0;
};
