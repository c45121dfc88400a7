// The caller's side of a backup and a restore, in memory.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/common/little_endian.h"
#include "files/file/backup/requests.h"
#include "files/file/buf_ifile.h"
#include "files/file/dir.h"
#include "files/file/file_error.h"

/// Kinds and payloads.
using Chunks = std::vector<std::pair<int, std::string>>;

// The fold over the comma operator appends the numbers from left to right, so the arguments stand
// in the order of the bytes. Without arguments the result is empty.
template <typename... Numbers>
std::string Pack(Numbers... numbers) {
  std::string bytes;
  (Common::AppendLittleEndian(bytes, numbers), ...);
  return bytes;
}

// Its writers append to one shared list, so the chunks of several writers stay in the order in
// which they were written. Writers refer to the sink, which must outlive them.
struct RecordingSink : BackupChunkSink {
  struct Writer : BackupChunkWriter {
    Writer(RecordingSink& sink, int kind) : Sink(sink), Kind(kind) {}

    void WriteChunk(std::unique_ptr<raw_data> chunk) override {
      // A chunk of the failing kind is not recorded, and the error is left on the writer.
      // FailingKind is 0 by default, which lets through the kinds other than 0.
      if (Kind == Sink.FailingKind)
        return SetError(FileSystem::MakeError(FileSystem::Code::DiskFull));
      // Copies by size, as the payload is binary and may hold zero bytes, and the chunk is freed
      // on return.
      Sink.Written.emplace_back(Kind, std::string(chunk->Payload(), chunk->Size));
    }

    RecordingSink& Sink;
    int Kind;
  };

  std::unique_ptr<BackupChunkWriter> GetChunkWriter(BackupChunkKind kind) override {
    return std::make_unique<Writer>(*this, static_cast<int>(kind));
  }

  Chunks Written;
  int FailingKind = 0;
};

// Refers to the chunks without copying them, so they must outlive the source.
struct ReplayingSource : RestoreChunkSource {
  /// Stands for the place at which the medium can no longer be read.
  static constexpr int Unreadable = -1;

  explicit ReplayingSource(const Chunks& chunks) : All(chunks) {}

  RestoreChunk NextChunk() override {
    // The end is an empty chunk with no error set. An unreadable place gives the same empty chunk
    // but sets an error, which is what tells the two apart.
    if (Next == All.size())
      return {};
    // Next moves on before the kind is looked at, so a call after an unreadable place goes on with
    // the chunk behind it.
    const auto& [kind, payload] = All[Next++];
    if (kind != Unreadable)
      return {static_cast<BackupChunkKind>(kind), std::make_unique<buf_ifile>(payload)};
    SetError(FileSystem::MakeError(FileSystem::Code::ReadFailed));
    return {};
  }

  const Chunks& All;
  std::size_t Next = 0;
};

struct RecordingCallback : BackupCallback {
  void OnProgress(std::uint64_t bytes) override { Progress.push_back(bytes); }
  // Counts the progress reports, not the bytes: with CancelAfterBlocks at 2 it turns true after
  // the second report, and with 0 it is true from the start.
  bool IsCanceled() override { return Progress.size() >= CancelAfterBlocks; }

  SecurityAnswer AskSecurityWriting(const Common::Error& error, std::u16string_view path) override {
    Question = error;
    QuestionPath = path;
    return Answer;
  }

  std::vector<std::uint64_t> Progress;
  std::size_t CancelAfterBlocks = std::numeric_limits<std::size_t>::max();
  SecurityAnswer Answer = SecurityAnswer::Fail;
  Common::Error Question;
  std::u16string QuestionPath;
};

/// Backs up the named entry, or the directory itself for an empty name.
inline Common::Error BackUp(i_dir& dir, std::u16string_view name, BackupRequest settings) {
  // The request takes a pointer into this optional, so it has to stay alive until IOCTL has
  // returned.
  const auto id = name.empty() ? std::nullopt : dir.GetIterator(name)->GetIdentifier();
  FileSystem::BackupEntryRequest request{{}, settings, id ? &*id : nullptr};
  dir.IOCTL(request);
  return dir.TakeError();
}

// The request points to a source on this stack frame, so it is valid no longer than this call.
inline Common::Error Restore(o_dir& dir, std::u16string_view name, const Chunks& chunks,
                             BackupCallback* callback = nullptr, std::uint32_t flags = 0) {
  ReplayingSource source(chunks);
  FileSystem::RestoreEntryRequest request{{}, {&source, callback, flags}, name};
  dir.IOCTL(request);
  return dir.TakeError();
}
