#pragma once

#include <cstdint>
#include <string>

#include "files/file/dir_iterator.h"

/// What an entry is, and whose. Its bytes are the u32 size of the whole record, type, owner, group
/// and mode; then for a device the u32 major and minor number, and for a symbolic link the u16
/// length of the target and the target in UTF-16 with a NUL.
struct UnixRecord {
  static UnixRecord Of(dir_iterator& entry);

  /// Throws if the record is cut short, or corrupt.
  static UnixRecord Read(i_file& chunk);

  std::string ToBytes() const;

  bool IsDevice() const {
    return Type == entry_type::CharacterDevice || Type == entry_type::BlockDevice;
  }

  entry_type Type = entry_type::Regular;
  std::uint32_t Owner = FileSystem::NotAvailable;
  std::uint32_t Group = FileSystem::NotAvailable;
  std::uint32_t Mode = FileSystem::NotAvailable;
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::u16string LinkTarget;

  /// False for a record that declares itself too short to hold the owner and the mode.
  bool HasAccessRights = true;
};
