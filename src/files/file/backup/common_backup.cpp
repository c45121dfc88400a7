#include "files/file/backup/common_backup.h"

#include "base/common/little_endian.h"
#include "files/file/backup/unix_record.h"
#include "files/file/file_error.h"

using namespace FileSystem;

namespace {

void WriteSingleChunk(BackupChunkSink& sink, BackupChunkKind kind, std::string_view payload) {
  const auto writer = sink.RequireChunkWriter(kind);
  writer->WritePayload(payload);
  writer->ThrowIfFailed();
}

template <std::integral... Numbers>
void WriteNumbers(BackupChunkSink& sink, BackupChunkKind kind, Numbers... numbers) {
  std::string payload;
  (Common::AppendLittleEndian(payload, numbers), ...);
  WriteSingleChunk(sink, kind, payload);
}

bool HasContent(entry_type type) {
  return type == entry_type::Regular || type == entry_type::OtherWithContent;
}

std::uint32_t AttributesOf(i_dir::iterator& item, i_file* content) {
  const std::uint32_t attributes = item.GetDOSAttributes(content);
  if (attributes != NotAvailable)
    return attributes;
  return item.GetType() >= entry_type::Directory ? DirectoryAttribute : 0;
}

void BackupTimes(i_dir::iterator& item, BackupChunkSink& sink) {
  const std::uint64_t modification = item.GetModificationTime();
  const std::uint64_t extra = item.GetExtraTime();
  if (modification != 0 || extra != 0)
    WriteNumbers(sink, BackupChunkKind::Times, modification, extra);
}

void BackupUnixRecord(i_dir::iterator& item, BackupChunkSink& sink) {
  const auto record = UnixRecord::Of(item);
  // An entry that vanished meanwhile answers defaults, which must not pass for its data.
  item.ThrowIfFailed();
  const bool isSpecial =
      record.Type >= entry_type::CharacterDevice && record.Type <= entry_type::SymbolicLink;
  if (isSpecial || record.Mode != NotAvailable)
    WriteSingleChunk(sink, BackupChunkKind::UnixRecord, record.ToBytes());
}

}  // namespace

std::unique_ptr<i_dir::iterator> DescribeEntry(i_dir& dir, const file_identifier* entry) {
  auto item = entry ? dir.GetIterator(*entry) : dir.GetSelfIterator();
  dir.ThrowIfFailed();
  return item;
}

void CommonBackupFile(i_dir& dir, const file_identifier* entry, const BackupRequest& request) {
  const auto item = DescribeEntry(dir, entry);
  std::unique_ptr<i_file> content;
  if (entry && HasContent(item->GetType()) && !(request.Flags & BackupRequest::SkipContent)) {
    content = dir.OpenFile(*item, file_locking::Ranges);
    dir.ThrowIfFailed();
  }

  try {
    CommonBackupFile(content.get(), *item, request);
  } catch (const Common::Error& cause) {
    Common::Error error = MakeError(Code::BackupFailed);
    if (const std::u16string path = dir.GetDirectoryPath(); !path.empty())
      error.SetProperty("path", path);
    throw error.SetProperty("name", item->GetName()).SetNested(cause);
  }
}

void CommonBackupFile(i_file* content, i_dir::iterator& item, const BackupRequest& request) {
  if (!request.Sink)
    throw MakeError(Code::WriteFailed);
  BackupChunkSink& sink = *request.Sink;
  const bool withMetadata = !(request.Flags & BackupRequest::ContentOnly);
  const std::uint32_t attributes = AttributesOf(item, content);

  if (withMetadata)
    WriteNumbers(sink, BackupChunkKind::Attributes, attributes);
  if (content)
    BackupPlainStream(*content, *sink.RequireChunkWriter(BackupChunkKind::PlainStream), request);
  if (!withMetadata)
    return;
  if (!(attributes & DirectoryAttribute))
    BackupTimes(item, sink);
  BackupUnixRecord(item, sink);
}

void BackupPlainStream(i_file& content, BackupChunkWriter& writer, const BackupRequest& request) {
  for (std::uint64_t total = 0;;) {
    ThrowIfCanceled(request.Callback);
    auto chunk = writer.Allocate(ContentBlockSize);
    chunk->Size = content.Read(chunk->Payload(), chunk->Size);
    content.ThrowIfFailed();
    if (chunk->Size == 0)
      return;

    ThrowIfCanceled(request.Callback);
    total += chunk->Size;
    writer.WriteChunk(std::move(chunk));
    writer.ThrowIfFailed();
    if (request.Callback)
      request.Callback->OnProgress(total);
  }
}
