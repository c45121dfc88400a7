#pragma once

#include <optional>

#include "files/file/backup/requests.h"
#include "files/file/backup/restore_target.h"

namespace RestoreHelpers {

/// Restores one entry, once: it is created and filled as the chunks come, and gets its metadata at
/// the end. Without any chunk that tells its type it is an empty regular file.
class CommonRestoreChunkProcessor {
public:
  CommonRestoreChunkProcessor(rio_dir& dir, std::u16string_view name) : Target(dir, name) {}
  virtual ~CommonRestoreChunkProcessor() = default;

  /// Throws on failure; the entry then goes with the processor. When only the metadata of an entry
  /// with a UnixRecord fails, the callback may choose to keep it.
  void DoRestore(const RestoreRequest& request);

protected:
  virtual void ProcessChunk(BackupChunkKind kind, i_file& chunk, const RestoreRequest& request);

  /// For what a change of the owner takes away from a file.
  virtual void OnOwnerRestored() {}

  RestoreTarget Target;

private:
  void ProcessAttributes(i_file& chunk);
  void ProcessTimes(i_file& chunk);
  void ProcessUnixRecord(i_file& chunk);
  void ProcessContent(BackupChunkKind kind, i_file& chunk, BackupCallback* callback);

  void ApplyMetadata();
  bool Ask4SecurityWriting(const Common::Error& cause, BackupCallback* callback) const;
  void SalvagePermissions();

  std::uint32_t Attributes = FileSystem::NotAvailable;
  std::uint32_t ItemFlags = 0;
  FileSystem::FileTimes Times;
  std::optional<UnixRecord> Record;
};

}  // namespace RestoreHelpers
