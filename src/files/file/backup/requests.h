// The requests by which a directory backs up or restores one entry. The outcome is in its error
// state. To copy a tree, the caller walks it, and enters a restored directory only if its restore
// succeeded.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/file/backup/backup_callback.h"
#include "files/file/backup/chunk_sink.h"
#include "files/file/backup/chunk_source.h"
#include "files/file/file_identifier.h"
#include "files/file/io_request.h"

struct BackupRequest {
  static constexpr std::uint32_t SkipContent = 0x4;
  /// No Attributes, Times or UnixRecord.
  static constexpr std::uint32_t ContentOnly = 0x8;

  BackupChunkSink* Sink = nullptr;
  BackupCallback* Callback = nullptr;  ///< Optional.
  std::uint32_t Flags = 0;
};

struct RestoreRequest {
  static constexpr std::uint32_t SkipTimes = 0x2;

  RestoreChunkSource* Source = nullptr;
  BackupCallback* Callback = nullptr;  ///< Optional.
  std::uint32_t Flags = 0;
};

namespace FileSystem {

struct BackupEntryRequest : RequestWithCode<FourCc("BKUP")>, BackupRequest {
  const file_identifier* Entry = nullptr;  ///< Null for the directory itself.
};

/// An entry whose restore fails is removed again, unless it is a directory.
struct RestoreEntryRequest : RequestWithCode<FourCc("RSTR")>, RestoreRequest {
  /// Must stay inside the directory: not absolute, without "..", and not through a symbolic link.
  std::u16string_view Name;
};

}  // namespace FileSystem
