// What posix_dir answers about its file system, its requests, and its change notification.
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include "base/common/file_system_name.h"
#include "base/common/module_path.h"
#include "files/file/unix/dir_watch.h"
#include "files/file/unix/posix_backup.h"
#include "files/file/unix/posix_dir.h"
#include "files/file/unix/posix_time.h"

using namespace FileSystem;

drive_size posix_dir::GetDriveSize() {
  ClearError();
  struct statfs status {};
  if (!Check(statfs(Path.c_str(), &status), Code::ReadFailed, {Path}))
    return {};
  const std::uint64_t blockSize = status.f_bsize;
  if (blockSize == 0)
    SetError(MakeError(Code::ReadFailed, {Path}));
  return {status.f_blocks * blockSize, status.f_bfree * blockSize, status.f_bavail * blockSize};
}

void posix_dir::IOCTL(io_request& request) {
  if (const auto* times = request.As<SetEntryTimesRequest>())
    return SetTimes(*times);
  if (auto* device = request.As<GetDeviceRequest>())
    return GetDevice(*device);
  if (auto* type = request.As<GetFileSystemTypeRequest>())
    return GetFileSystemType(*type);
  if (const auto* backup = request.As<BackupEntryRequest>())
    return SetError(PosixBackupFile(*this, backup->Entry, *backup));
  if (const auto* restore = request.As<RestoreEntryRequest>())
    return SetError(PosixRestoreFile(*this, restore->Name, *restore));
  SetError(MakeError(Code::NotSupported));
}

void posix_dir::SetTimes(const SetEntryTimesRequest& request) {
  const auto path = GetPathOfNonLink(request.Name);
  if (path && utimensat(AT_FDCWD, path->c_str(), ToTimespecs(request.Times).data(), 0) != 0)
    SetError(MakeError(Code::WriteFailed, {*path}));
}

void posix_dir::GetDevice(GetDeviceRequest& request) {
  std::string path = Path;
  struct stat status {};
  while (stat(path.c_str(), &status) != 0) {
    if ((errno != ENOENT && errno != ENOTDIR) || path == "/")
      return SetError(MakeError(Code::NotSupported));
    Common::NormalizePath(path, "..");
  }
  request.Path = GetDirectoryPath();
  request.Major = major(status.st_dev);
  request.Minor = minor(status.st_dev);
  ClearError();
}

void posix_dir::GetFileSystemType(GetFileSystemTypeRequest& request) {
  const std::string path = PathWithSeparator();
  struct statfs status {};
  if (!Check(statfs(path.c_str(), &status), Code::NotSupported, {path}))
    return;
  const std::string_view name =
      Common::GetFileSystemName(static_cast<std::uint32_t>(status.f_type));
  request.Name.clear();
  for (const char c : name)
    request.Name += static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

void posix_dir::EnableNotification(change_listener listener) {
  ClearError();
  if (!listener)
    return Watch.reset();

  // The listener gets an object of its own, since this one may be in use, or go, meanwhile.
  auto onChange = [path = Path, listener = std::move(listener)](std::shared_ptr<DirWatch> watch) {
    posix_dir changed(path);
    changed.Watch = std::move(watch);
    listener(changed);
  };
  try {
    if (!Watch)
      Watch = std::make_shared<DirWatch>(Path);
    Watch->Listen(std::move(onChange));
  } catch (const std::system_error&) {
    SetError(MakeError(Code::OpenFailed));
  }
}

void posix_dir::ResumeNotification() {
  if (Watch)
    Watch->Resume();
}
