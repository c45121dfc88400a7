#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/file/entry_type.h"
#include "files/file/file.h"
#include "files/file/file_identifier.h"

/// Stands on one entry of a directory at a time; "." and ".." are not entries. The end of a
/// listing is stored like an error, with the code EndOfFile:
///
///     for (; !entry->Failed(); entry->Next())
///       Use(entry->GetName());
///     if (!entry->AtEnd())
///       throw entry->TakeError();
///
/// Queries describe a symbolic link itself, not its target, and answer their defaults while an
/// error is stored. Times are milliseconds since 1970.
class dir_iterator : public virtual file_object {
public:
  virtual void Next() = 0;

  /// Whether the listing ended because there are no more entries.
  bool AtEnd() const;

  /// Empty when the iterator stands on no entry.
  virtual std::optional<file_identifier> GetIdentifier() = 0;
  virtual std::u16string GetName() = 0;
  virtual entry_type GetType() = 0;
  virtual bool IsHidden() { return false; }

  virtual std::uint64_t GetSize() = 0;
  virtual std::uint64_t GetAllocatedSize() { return GetSize(); }

  virtual std::uint64_t GetModificationTime() { return 0; }
  virtual std::uint64_t GetChangeTime() { return 0; }
  virtual std::uint64_t GetExtraTime() { return 0; }
  virtual std::uint64_t GetAccessTime() { return 0; }

  /// `opened` is the content of the entry if the caller has it open, else null.
  virtual std::uint32_t GetDOSAttributes(i_file* /*opened*/) { return FileSystem::NotAvailable; }

  /// The file-type bits and the permission bits.
  virtual std::uint32_t GetUnixMode() { return FileSystem::NotAvailable; }
  virtual std::uint32_t GetUnixOwner() { return FileSystem::NotAvailable; }
  virtual std::uint32_t GetUnixGroup() { return FileSystem::NotAvailable; }

  virtual std::uint64_t GetLinkCount() { return 1; }
  virtual std::uint32_t GetDeviceMajor() { return 0; }
  virtual std::uint32_t GetDeviceMinor() { return 0; }

  /// The inode number.
  virtual std::uint64_t GetFileIndex() { return 0; }

  /// Empty unless the entry is a symbolic link that could be read.
  virtual std::optional<std::u16string> GetLinkTarget() { return std::nullopt; }
};
