#include "files/file/backup/chunk_sink.h"

#include "files/file/file_error.h"

void BackupChunkWriter::WritePayload(std::string_view payload) {
  auto chunk = Allocate(payload.size());
  payload.copy(chunk->Payload(), payload.size());
  WriteChunk(std::move(chunk));
}

std::unique_ptr<BackupChunkWriter> BackupChunkSink::RequireChunkWriter(BackupChunkKind kind) {
  if (auto writer = GetChunkWriter(kind))
    return writer;
  ThrowIfFailed();
  throw FileSystem::MakeError(FileSystem::Code::WriteFailed);
}
