#include "files/file/unix/byte_spool.h"

#include <span>

namespace FileSystem {

void ByteSpool::Append(std::string_view bytes) {
  if (Pending.capacity() < MemoryBound)
    Pending.reserve(MemoryBound);
  Pending += bytes;
  if (Pending.size() < MemoryBound)
    return;
  if (!File)
    File.emplace();
  File->Write(std::as_bytes(std::span(Pending)));
  Pending.clear();
}

void ByteSpool::TakeAll(const std::function<void(std::string_view piece)>& reader) {
  if (File) {
    File->Rewind();
    std::string piece(PieceBound, '\0');
    while (const std::size_t count = File->Read(std::as_writable_bytes(std::span(piece))))
      reader(std::string_view(piece).substr(0, count));
    File.reset();
  }
  for (std::size_t at = 0; at < Pending.size(); at += PieceBound)
    reader(std::string_view(Pending).substr(at, PieceBound));
  // What is kept in memory is let go with the bytes.
  std::string().swap(Pending);
}

}  // namespace FileSystem
