/*
 * Holds the default behaviour of the file interfaces, built on their virtual reads, writes and
 * seeks. Short transfers become errors here, and an error that is already stored is not
 * overwritten.
 */
#include "files/file/file.h"

#include "files/file/file_error.h"

using namespace FileSystem;

void o_file::WriteChecked(const void* data, std::size_t size) {
  if (Write(data, size) != size && !Failed())
    SetError(MakeError(Code::DiskFull));
}

std::int64_t raccess_file::Rewind() {
  return Seek(0);
}

std::uint64_t raccess_file::GetSize() {
  // The position must be taken before the seek to the end, which loses it.
  const std::int64_t position = SeekCurrent(0);
  const std::int64_t end = SeekEnd(0);
  Seek(position);
  return static_cast<std::uint64_t>(end);
}

void raccess_file::Unlock(std::uint64_t /*start*/, std::uint64_t /*length*/) {
  if (!Failed())
    SetError(MakeError(Code::NotSupported));
}

void ri_file::LockShared(std::uint64_t /*start*/, std::uint64_t /*length*/, bool /*wait*/) {
  if (!Failed())
    SetError(MakeError(Code::NotSupported));
}

void ro_file::LockExclusive(std::uint64_t /*start*/, std::uint64_t /*length*/, bool /*wait*/) {
  if (!Failed())
    SetError(MakeError(Code::NotSupported));
}

bool Common::File::ReadExact(i_file& file, void* buffer, std::size_t size) {
  // The result follows the error state and not the count, so an error left from an earlier call
  // gives false too.
  if (file.Read(buffer, size) != size && !file.Failed())
    file.SetError(MakeError(FileSystem::Code::EndOfFile));
  return !file.Failed();
}
