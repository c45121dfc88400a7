#include "files/registry/file_accessor.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "files/file/file_error.h"
#include "files/file/native_name.h"
#include "files/file/unix/posix_file.h"
#include "files/file/whole_file.h"

namespace Common::Registry {
namespace {

using namespace FileSystem;

constexpr std::uint32_t NewFileMode = 0644;

enum class Lock { Shared, Exclusive };

struct LockedFile {
  std::unique_ptr<posix_file> File;
  struct stat Status {};
};

LockedFile OpenAndLock(const std::string& path, Lock lock) {
  // Creating must not truncate what another writer has just made, and a FIFO must not stall us.
  const int flags = (lock == Lock::Shared ? O_RDONLY : O_RDWR | O_CREAT) | O_NONBLOCK;
  Error error;
  LockedFile locked{posix_file::Open(path, flags, file_locking::Ranges, NewFileMode, error)};
  error.ThrowIfFailed();

  posix_file& file = *locked.File;
  if (lock == Lock::Shared)
    file.LockShared(0, 1, true);
  else
    file.LockExclusive(0, 1, true);
  if (error = file.TakeError(); error.GetCode() != Code::NotSupported)
    error.ThrowIfFailed();

  if (fstat(file.GetDescriptor(), &locked.Status) != 0)
    throw MakePosixError(Code::OpenFailed, {path});
  if (!S_ISREG(locked.Status.st_mode))
    throw FileSystem::MakeError(Code::OpenFailed, {path});
  return locked;
}

bool IsStillAt(const std::string& path, const struct stat& opened) {
  struct stat named {};
  return stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

/// The writer that we waited for has renamed a new file over the one that we then hold.
LockedFile LockCurrentFile(const std::string& path, Lock lock) {
  while (true) {
    LockedFile locked = OpenAndLock(path, lock);
    if (IsStillAt(path, locked.Status))
      return locked;
  }
}

}  // namespace

std::string FileAccessor::Read() const {
  return ReadToEnd(*LockCurrentFile(GetPath(), Lock::Shared).File);
}

void FileAccessor::Update(const std::function<std::string(std::string_view)>& change) const {
  const LockedFile locked = LockCurrentFile(GetPath(), Lock::Exclusive);
  ReplaceFile(
      *Dir, Name, change(ReadToEnd(*locked.File)),
      {.Rights = access_rights{locked.Status.st_mode & ALLPERMS}, .TemporaryName = Name + u".tmp"});
}

std::string FileAccessor::GetPath() const {
  const auto path = ToNativeName(Dir->GetDirectoryPath() + Name);
  if (!path)
    throw FileSystem::MakeError(Code::OpenFailed);
  return *path;
}

}  // namespace Common::Registry
