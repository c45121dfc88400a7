/*
 * Answers the queries about one directory entry from a single lstat result. A derived class sets
 * the path with StandOn and fills Status with DoStat, at once or when StatFile is called. Queries
 * that need Status pass through Refresh first and give a fallback value once an error is stored,
 * so a caller tells a real zero from a failure by the error alone.
 */
#include "files/file/unix/stat_iterator.h"

#include <sys/sysmacros.h>

#include "files/file/file_error.h"
#include "files/file/native_name.h"
#include "files/file/unix/posix_time.h"
#include "files/file/unix/read_link.h"

using namespace FileSystem;

std::optional<file_identifier> stat_iterator::GetIdentifier() {
  if (Path.empty())
    return std::nullopt;
  return file_identifier(GetName(), GetNativeName());
}

std::u16string stat_iterator::GetName() {
  return FromNativeName(GetNativeName());
}

// After a failure the mode is 0, which TypeOfMode takes for Regular.
entry_type stat_iterator::GetType() {
  return TypeOfMode(Refresh() ? Status.st_mode : 0);
}

bool stat_iterator::IsHidden() {
  return Failed() || Path.empty() || GetNativeName().starts_with('.');
}

std::uint64_t stat_iterator::GetSize() {
  return Refresh() ? Status.st_size : 0;
}

// Computed once per entry and kept until StandOn: 8 blocks of 512 bytes give 4096, whatever
// GetSize says.
std::uint64_t stat_iterator::GetAllocatedSize() {
  if (!AllocatedSize && Refresh())
    AllocatedSize = Status.st_blocks * S_BLKSIZE;
  return Failed() ? 0 : *AllocatedSize;
}

std::uint64_t stat_iterator::GetModificationTime() {
  return Refresh() ? ToMilliseconds(Status.st_mtim) : 0;
}

std::uint64_t stat_iterator::GetChangeTime() {
  return Refresh() ? ToMilliseconds(Status.st_ctim) : 0;
}

std::uint64_t stat_iterator::GetAccessTime() {
  return Refresh() ? ToMilliseconds(Status.st_atim) : 0;
}

std::uint32_t stat_iterator::GetUnixMode() {
  return Refresh() ? Status.st_mode : NotAvailable;
}

std::uint32_t stat_iterator::GetUnixOwner() {
  return Refresh() ? Status.st_uid : NotAvailable;
}

std::uint32_t stat_iterator::GetUnixGroup() {
  return Refresh() ? Status.st_gid : NotAvailable;
}

std::uint64_t stat_iterator::GetLinkCount() {
  return Refresh() ? Status.st_nlink : 1;
}

std::uint32_t stat_iterator::GetDeviceMajor() {
  return Refresh() ? major(Status.st_rdev) : 0;
}

std::uint32_t stat_iterator::GetDeviceMinor() {
  return Refresh() ? minor(Status.st_rdev) : 0;
}

std::uint64_t stat_iterator::GetFileIndex() {
  return Refresh() ? Status.st_ino : 0;
}

std::optional<std::u16string> stat_iterator::GetLinkTarget() {
  if (!Refresh() || !S_ISLNK(Status.st_mode))
    return std::nullopt;
  // Status holds no target, so the link is read here; if that fails, there is no target.
  const auto target = ReadLink(Path);
  return target ? std::optional(FromNativeName(*target)) : std::nullopt;
}

entry_type stat_iterator::TypeOfMode(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFCHR:
      return entry_type::CharacterDevice;
    case S_IFBLK:
      return entry_type::BlockDevice;
    case S_IFIFO:
      return entry_type::Fifo;
    case S_IFSOCK:
      return entry_type::Socket;
    case S_IFLNK:
      return entry_type::SymbolicLink;
    case S_IFDIR:
      return entry_type::Directory;
    default:
      return entry_type::Regular;
  }
}

void stat_iterator::StandOn(std::string path) {
  Path = std::move(path);
  Stated = false;
  AllocatedSize.reset();
}

void stat_iterator::DoStat() {
  // lstat does not follow a symbolic link, so the link itself is described.
  Stated = !Path.empty() && lstat(Path.c_str(), &Status) == 0;
  if (!Stated)
    SetError(Path.empty() ? MakeError(Code::ReadFailed) : MakePosixError(Code::ReadFailed, {Path}));
}

bool stat_iterator::Refresh() {
  if (!Failed())
    StatFile();
  // Asked again because StatFile may just have stored an error.
  return !Failed();
}

std::string stat_iterator::GetNativeName() const {
  // "/a/b" gives "b"; without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the
  // whole path.
  return Path.ends_with('/') ? "/" : Path.substr(Path.rfind('/') + 1);
}
