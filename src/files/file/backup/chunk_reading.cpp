#include "files/file/backup/chunk_reading.h"

#include "files/file/file_error.h"

namespace FileSystem {

std::string ReadBytes(i_file& chunk, std::size_t size) {
  std::string bytes(size, '\0');
  Common::File::ReadExact(chunk, bytes.data(), size);
  chunk.ThrowIfFailed();
  return bytes;
}

std::optional<std::string> ReadRecordHead(i_file& chunk, std::size_t size,
                                          Common::ErrorLocation where) {
  std::string head(size, '\0');
  const std::size_t count = chunk.Read(head.data(), size);
  chunk.ThrowIfFailed();
  if (count == 0)
    return std::nullopt;
  if (count != size)
    throw MakeError(Code::EndOfFile, {}, where);
  return head;
}

}  // namespace FileSystem
