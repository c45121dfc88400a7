// What the caller of a backup provides to take the chunks. Failures go to the error states.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "files/file/backup/chunk_kind.h"
#include "files/file/file_object.h"

/// The buffer of one chunk. An allocator may leave room around the payload for its own framing.
struct raw_data {
  explicit raw_data(std::size_t size)
    : Data(std::make_unique_for_overwrite<char[]>(size)), Size(size), Capacity(size) {}
  virtual ~raw_data() = default;

  char* Payload() { return Data.get() + Offset; }

  std::unique_ptr<char[]> Data;
  std::size_t Size;  ///< Of the payload. Whoever fills it lowers this to what was written.
  std::size_t Offset = 0;
  std::size_t Capacity;
};

class ChunkAllocator {
public:
  virtual ~ChunkAllocator() = default;

  /// Never null.
  virtual std::unique_ptr<raw_data> Allocate(std::size_t size) {
    return std::make_unique<raw_data>(size);
  }
};

/// Takes the chunks of one kind.
class BackupChunkWriter : public file_object, public ChunkAllocator {
public:
  virtual void WriteChunk(std::unique_ptr<raw_data> chunk) = 0;

  /// Writes a chunk that holds a copy of `payload`.
  void WritePayload(std::string_view payload);
};

class BackupChunkSink : public virtual file_object {
public:
  /// Null after storing an error.
  virtual std::unique_ptr<BackupChunkWriter> GetChunkWriter(BackupChunkKind kind) = 0;

  /// The same, but a failure is thrown.
  std::unique_ptr<BackupChunkWriter> RequireChunkWriter(BackupChunkKind kind);
};
