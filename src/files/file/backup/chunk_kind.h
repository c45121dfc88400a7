#pragma once

#include <cstddef>
#include <cstdint>

/// One directory entry is backed up as a run of chunks: Attributes, PlainStream (repeated), Times,
/// UnixRecord, ExtendedAttribute (repeated), InodeFlags, ItemFlags. How they are framed on a medium
/// is the caller's business. Numbers are little-endian; a restore ignores kinds it does not know.
enum class BackupChunkKind : std::uint8_t {
  Attributes = 1,         ///< The u32 attribute word.
  WinntStream = 2,        ///< Windows backup stream records. Only restored here.
  PlatformMetadata = 3,   ///< Of another platform. Neither written nor applied here.
  PlainStream = 4,        ///< A block of content.
  Times = 5,              ///< u64 modification time and u64 extra time, in ms since 1970.
  UnixRecord = 6,         ///< See unix_record.h.
  ExtendedAttribute = 7,  ///< u16 name size, u64 value size, the name with its NUL, the value.
  InodeFlags = 8,         ///< u32. Not restored.
  ItemFlags = 10,         ///< u32.
};

namespace FileSystem {

/// The most content that is moved at a time.
inline constexpr std::size_t ContentBlockSize = 16384;

}  // namespace FileSystem
