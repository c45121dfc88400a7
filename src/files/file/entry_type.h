#pragma once

#include <cstdint>

/// What a directory entry is. The numbers are stored in backup streams.
enum class entry_type : std::uint32_t {
  Regular = 0,
  CharacterDevice = 1,
  BlockDevice = 2,
  Fifo = 3,
  Socket = 4,
  SymbolicLink = 5,
  OtherWithContent = 6,
  Directory = 128,
};

namespace FileSystem {

/// Stands for a mode, an owner, a group or an attribute word that is not available.
inline constexpr std::uint32_t NotAvailable = 0xFFFFFFFF;

/// The bit of an attribute word that marks a directory.
inline constexpr std::uint32_t DirectoryAttribute = 0x10;

}  // namespace FileSystem
