#include "files/file/backup/restore_chunk_processor.h"

#include <sys/stat.h>

#include "base/common/safe_assert.h"
#include "files/file/backup/chunk_reading.h"
#include "files/file/backup/restore_streams.h"
#include "files/file/file_error.h"

using namespace FileSystem;

namespace RestoreHelpers {
namespace {

RestoreChunk NextChunk(const RestoreRequest& request) {
  if (!request.Source)
    throw MakeError(Code::ReadFailed);
  ThrowIfCanceled(request.Callback);
  RestoreChunk chunk = request.Source->NextChunk();
  request.Source->ThrowIfFailed();
  return chunk;
}

}  // namespace

void CommonRestoreChunkProcessor::DoRestore(const RestoreRequest& request) {
  while (true) {
    const RestoreChunk chunk = NextChunk(request);
    if (!chunk.Payload)
      break;
    ProcessChunk(chunk.Kind, *chunk.Payload, request);
  }
  if (!Target.Exists())
    Target.MayCreate(entry_type::Regular);
  if (ro_file* file = Target.GetFile()) {
    file->Flush();
    file->ThrowIfFailed();
  }

  try {
    ApplyMetadata();
  } catch (const Common::Error& error) {
    if (!Record || !Ask4SecurityWriting(error, request.Callback))
      throw;
    SalvagePermissions();
  }
  Target.Keep();
}

void CommonRestoreChunkProcessor::ProcessChunk(BackupChunkKind kind, i_file& chunk,
                                               const RestoreRequest& request) {
  switch (kind) {
    case BackupChunkKind::Attributes:
      return ProcessAttributes(chunk);
    case BackupChunkKind::UnixRecord:
      return ProcessUnixRecord(chunk);
    case BackupChunkKind::PlainStream:
    case BackupChunkKind::WinntStream:
      return ProcessContent(kind, chunk, request.Callback);
    case BackupChunkKind::Times:
      if (!(request.Flags & RestoreRequest::SkipTimes))
        ProcessTimes(chunk);
      return;
    case BackupChunkKind::ItemFlags:
      ItemFlags = ReadNumber<std::uint32_t>(chunk);
      return;
    case BackupChunkKind::PlatformMetadata:
      if (!Target.Exists())
        throw MakeError(Code::NotSupported);
      return;
    default:
      return;
  }
}

void CommonRestoreChunkProcessor::ProcessAttributes(i_file& chunk) {
  Attributes = ReadNumber<std::uint32_t>(chunk);
  if (Attributes & DirectoryAttribute)
    Target.MayCreate(entry_type::Directory);
}

void CommonRestoreChunkProcessor::ProcessTimes(i_file& chunk) {
  const auto modification = ReadNumber<std::uint64_t>(chunk);
  Times.Extra = ReadNumber<std::uint64_t>(chunk);
  Times.Modification = modification != 0 ? modification : Times.Extra;
  Times.Access = Times.Modification;
}

void CommonRestoreChunkProcessor::ProcessUnixRecord(i_file& chunk) {
  const auto record = UnixRecord::Read(chunk);
  Record = record.HasAccessRights ? std::optional(record) : std::nullopt;
  if (record.Type <= entry_type::OtherWithContent || record.Type == entry_type::Directory)
    return Target.MayCreate(record);

  SAFE_ASSERT(!"What type is it? You shall create this item.");
  if (!Target.Exists())
    Target.MayCreate(entry_type::Regular);
}

void CommonRestoreChunkProcessor::ProcessContent(BackupChunkKind kind, i_file& chunk,
                                                 BackupCallback* callback) {
  if (!Target.Exists())
    Target.MayCreate(entry_type::Regular);
  ro_file* file = Target.GetFile();
  if (!file)
    return;
  if (kind == BackupChunkKind::PlainStream)
    RestorePlainStream(chunk, *file, callback);
  else
    RestoreWindowsStream(chunk, *file, callback);
}

void CommonRestoreChunkProcessor::ApplyMetadata() {
  if (Attributes != NotAvailable)
    Target.SetAttributes(Attributes);
  if (Times.Modification != 0)
    Target.SetTimes(Times);
  if (Record) {
    // In this order: a new owner clears the set-user-id and set-group-id bits.
    Target.SetOwner(Record->Owner, Record->Group);
    OnOwnerRestored();
    if (Record->Mode != NotAvailable)
      Target.SetPermissions(Record->Mode);
  }
  if (ItemFlags != 0)
    Target.SetItemFlags(ItemFlags);
}

bool CommonRestoreChunkProcessor::Ask4SecurityWriting(const Common::Error& cause,
                                                      BackupCallback* callback) const {
  if (!callback)
    return false;
  const SecurityAnswer answer = callback->AskSecurityWriting(
      MakeError(Code::SecurityWriting).SetNested(cause), Target.GetPath());
  SAFE_ASSERT(answer != SecurityAnswer::Retry);
  return answer == SecurityAnswer::Ignore;
}

/// An entry that stays with the wrong owner should be no more open than it was, and must not run
/// with that owner's rights.
void CommonRestoreChunkProcessor::SalvagePermissions() {
  try {
    if (Record->Mode != NotAvailable)
      Target.SetPermissions(Record->Mode & ~(S_ISUID | S_ISGID));
  } catch (const Common::Error&) {
    // The caller has chosen to ignore failures of this kind.
  }
}

}  // namespace RestoreHelpers
