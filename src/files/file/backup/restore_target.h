#pragma once

#include <memory>
#include <optional>
#include <string>

#include "files/file/backup/unix_record.h"
#include "files/file/dir.h"
#include "files/file/io_request.h"

namespace RestoreHelpers {

/// The entry that is being restored. It is created when a chunk first tells what it is, and removed
/// again with this object unless Keep was called; a directory always stays.
///
/// Failures are thrown. Metadata that the directory does not support is left out silently.
class RestoreTarget {
public:
  /// Refuses a name that leads out of `dir`.
  RestoreTarget(rio_dir& dir, std::u16string_view name);
  ~RestoreTarget();

  bool Exists() const { return Type.has_value(); }
  std::u16string GetPath() const { return Dir.GetDirectoryPath() + Name; }

  /// The open file; null unless a regular file was created.
  ro_file* GetFile() { return FileTarget.get(); }

  /// Creates the entry unless that is done. A second, different type means a corrupt stream. A
  /// regular file may overwrite a regular file and a directory may exist already; nothing else in
  /// the way is followed or replaced.
  void MayCreate(const UnixRecord& record);
  void MayCreate(entry_type type) { MayCreate(UnixRecord{.Type = type}); }

  void SetAttributes(std::uint32_t attributes);
  void SetTimes(const FileSystem::FileTimes& times);
  void SetOwner(std::uint32_t owner, std::uint32_t group);
  void SetPermissions(std::uint32_t mode);

  /// Never fails.
  void SetItemFlags(std::uint32_t flags);

  void Keep() { Kept = true; }

private:
  std::optional<entry_type> TypeOnDisk(std::u16string_view name);
  void CreateFile();
  void CreateDirectory();
  void ThrowUnlessUnsupported();

  rio_dir& Dir;
  const std::u16string Name;
  std::optional<entry_type> Type;
  std::unique_ptr<ro_file> FileTarget;
  bool Kept = false;
};

}  // namespace RestoreHelpers
