#include "files/file/unix/posix_file.h"

#include <fcntl.h>

#include "files/file/file_error.h"
#include "files/file/unix/file_size_signal.h"
#include "files/locking/file_locking.h"

using namespace FileSystem;

namespace {

/// `type` is F_RDLCK, F_WRLCK or F_UNLCK.
Common::Error DoLockFileHandle(int descriptor, short type, std::uint64_t start,
                               std::uint64_t length, bool wait) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(start);
  range.l_len = static_cast<off_t>(length);
  if (LinuxExRangeLock(descriptor, wait ? F_SETLKW : F_SETLK, &range) != 0)
    return MakePosixError(Code::LockFailed);
  return {};
}

}  // namespace

posix_file::~posix_file() {
  LinuxExClose(GetDescriptor());
}

std::unique_ptr<posix_file> posix_file::Open(const std::string& path, int flags,
                                             file_locking locking, std::uint32_t mode,
                                             Common::Error& error, bool atOnce) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  if (writes)
    IgnoreFileSizeSignal();

  const bool locksWhole = locking == file_locking::WholeFile;
  // Opened for writing alone, a FIFO would wait for its reader: with none, it fails (ENXIO). Opened
  // at once for reading, it does not wait for its writer.
  const bool waitsForNothing = atOnce || (flags & O_ACCMODE) == O_WRONLY;
  const int descriptor = LinuxExOpen(
      path.c_str(), (locksWhole ? flags & ~O_TRUNC : flags) | (waitsForNothing ? O_NONBLOCK : 0),
      mode);
  if (descriptor < 0) {
    error = MakePosixError(Code::OpenFailed, {path});
    return nullptr;
  }
  if (waitsForNothing && !(flags & O_NONBLOCK) &&
      fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = MakePosixError(Code::OpenFailed, {path});
    LinuxExClose(descriptor);
    return nullptr;
  }
  auto file = std::make_unique<posix_file>(descriptor, locking);
  if (!locksWhole)
    return file;

  if (auto conflict = DoLockFileHandle(descriptor, writes ? F_WRLCK : F_RDLCK, 0, 0, false)) {
    error = MakeError(Code::AccessDenied).SetNested(conflict);
    return nullptr;
  }
  if (flags & O_TRUNC)
    file->Truncate(0);
  if (file->Failed()) {
    error = MakePosixError(Code::OpenFailed, {path}).SetNested(file->TakeError());
    return nullptr;
  }
  return file;
}

void posix_file::LockShared(std::uint64_t start, std::uint64_t length, bool wait) {
  LockRange(F_RDLCK, start, length, wait);
}

void posix_file::LockExclusive(std::uint64_t start, std::uint64_t length, bool wait) {
  LockRange(F_WRLCK, start, length, wait);
}

void posix_file::Unlock(std::uint64_t start, std::uint64_t length) {
  LockRange(F_UNLCK, start, length, false);
}

void posix_file::LockRange(short type, std::uint64_t start, std::uint64_t length, bool wait) {
  if (Locking == file_locking::Ranges && !Failed())
    SetError(DoLockFileHandle(GetDescriptor(), type, start, length, wait));
}
