/*
 * Keeps the content in one string that grows on demand up to MaxSize; reading and seeking come
 * from the base class and share Position.
 */
#include "files/file/memory_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "files/file/file_error.h"

namespace Common {

std::size_t MemoryFile::Write(const void* data, std::size_t size) {
  if (Failed() || size == 0 || Position >= MaxSize)
    return 0;
  // The check above keeps this subtraction from wrapping. At position 0x3FFFFFFF a write of 10
  // bytes stores 1.
  const std::size_t count = std::min(size, MaxSize - Position);
  if (Position + count > Data.size() && !Resize(Position + count))
    return 0;
  std::memcpy(Data.data() + Position, data, count);
  Position += count;
  return count;
}

void MemoryFile::Truncate(std::int64_t length) {
  if (Failed())
    return;
  const auto size = static_cast<std::uint64_t>(length);
  // A negative length wraps to a huge value and is refused here too.
  if (size > MaxSize)
    return SetError(FileSystem::MakeError(FileSystem::Code::WriteFailed));
  Resize(size);
}

bool MemoryFile::Resize(std::size_t size) {
  try {
    Data.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    SetError(FileSystem::MakeError(FileSystem::Code::OutOfMemory));
    return false;
  }
}

}  // namespace Common
