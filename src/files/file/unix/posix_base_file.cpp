#include "files/file/unix/posix_base_file.h"

#include <cerrno>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file/file_error.h"
#include "files/file/unix/posix_time.h"
#include "files/file/unix/stat_iterator.h"

using namespace FileSystem;

namespace {

constexpr int SectorSize = 512;

/// Repeats read or write until all is done or it gives 0. False, with errno set, if it failed.
template <class Call, class Byte>
bool Transfer(Call call, int descriptor, Byte* bytes, std::size_t size, std::size_t& done) {
  while (done < size) {
    const ssize_t count = TEMP_FAILURE_RETRY(call(descriptor, bytes + done, size - done));
    if (count <= 0)
      return count == 0;
    done += count;
  }
  return true;
}

}  // namespace

std::size_t posix_base_file::Read(void* buffer, std::size_t size) {
  std::size_t done = 0;
  if (!Failed() && !Transfer(read, Descriptor, static_cast<char*>(buffer), size, done))
    SetError(MakePosixError(Code::ReadFailed));
  return done;
}

std::size_t posix_base_file::Write(const void* data, std::size_t size) {
  std::size_t done = 0;
  if (Failed() || Transfer(write, Descriptor, static_cast<const char*>(data), size, done))
    return done;
  if (errno != EFBIG && errno != ENOSPC)
    SetError(MakePosixError(Code::WriteFailed));
  return done;
}

void posix_base_file::Flush() {
  // A pipe, a socket or a terminal has no medium: what was written has gone on already.
  if (!Failed() && fsync(Descriptor) != 0 && errno != EINVAL && errno != EROFS)
    CheckWrite(-1);
}

void posix_base_file::Truncate(std::int64_t length) {
  if (!Failed())
    CheckWrite(ftruncate(Descriptor, length));
}

std::int64_t posix_base_file::Seek(std::int64_t offset) {
  return CheckSeek(lseek(Descriptor, offset, SEEK_SET));
}

std::int64_t posix_base_file::SeekCurrent(std::int64_t delta) {
  return CheckSeek(lseek(Descriptor, delta, SEEK_CUR));
}

std::int64_t posix_base_file::SeekEnd(std::int64_t delta) {
  const std::int64_t position = lseek(Descriptor, delta, SEEK_END);
  // Some file systems refuse to seek from the end, yet know the size.
  struct stat status {};
  if (position < 0 && errno == EBADF && fstat(Descriptor, &status) == 0)
    return Seek(status.st_size + delta);
  return CheckSeek(position);
}

void posix_base_file::IOCTL(io_request& request) {
  if (Failed())
    return;
  if (auto* raw = request.As<RawIoctlRequest>())
    return PassThrough(*raw);
  if (request.As<SetAppendModeRequest>())
    return SetAppendMode();
  if (auto* get = request.As<GetInodeFlagsRequest>())
    return CheckWrite(ioctl(Descriptor, FS_IOC_GETFLAGS, &get->Flags));
  if (auto* set = request.As<SetInodeFlagsRequest>())
    return CheckWrite(ioctl(Descriptor, FS_IOC_SETFLAGS, &set->Flags));
  if (auto* times = request.As<SetFileTimesRequest>())
    return CheckWrite(futimens(Descriptor, ToTimespecs(times->Times).data()));
  if (auto* hole = request.As<DeallocateRequest>())
    return CheckWrite(fallocate(Descriptor, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                                static_cast<off_t>(hole->Offset),
                                static_cast<off_t>(hole->Length)));
  if (auto* sector = request.As<GetSectorRequest>())
    return GetSector(*sector);
  if (auto* type = request.As<GetEntryTypeRequest>())
    return GetEntryType(*type);
  if (auto* id = request.As<GetFileIdRequest>())
    return GetFileId(*id);
  file_object::IOCTL(request);
}

void posix_base_file::GetFileId(GetFileIdRequest& request) {
  struct stat status {};
  if (fstat(Descriptor, &status) != 0)
    return SetError(MakePosixError(Code::ReadFailed));
  request.Device = status.st_dev;
  request.Inode = status.st_ino;
}

void posix_base_file::GetEntryType(GetEntryTypeRequest& request) {
  struct stat status {};
  if (fstat(Descriptor, &status) != 0)
    return SetError(MakePosixError(Code::ReadFailed));
  request.Type = stat_iterator::TypeOfMode(status.st_mode);
}

std::int64_t posix_base_file::CheckSeek(std::int64_t position, Common::ErrorLocation where) {
  if (position >= 0)
    return position;
  SetError(MakePosixError(Code::SeekFailed, {}, where));
  return 0;
}

void posix_base_file::CheckWrite(int result, Common::ErrorLocation where) {
  if (result != 0)
    SetError(MakePosixError(Code::WriteFailed, {}, where));
}

void posix_base_file::PassThrough(RawIoctlRequest& request) const {
  request.Result = ioctl(Descriptor, request.Request, request.Argument);
  if (request.Result != 0)
    request.ErrorNumber = errno;
}

void posix_base_file::SetAppendMode() {
  const int flags = fcntl(Descriptor, F_GETFL);
  if (flags != -1 && fcntl(Descriptor, F_SETFL, flags | O_APPEND) != -1)
    return;
  const int errorNumber = errno;
  SetError(AddPosixError(Common::Error(Code::WriteFailed), errorNumber));
}

void posix_base_file::GetSector(GetSectorRequest& request) {
  int blockSize = 0;
  if (ioctl(Descriptor, FIGETBSZ, &blockSize) != 0)
    return SetError(MakePosixError(Code::NotSupported));
  if (blockSize < SectorSize)
    return SetError(MakeError(Code::NotSupported));

  const std::uint64_t sectorsPerBlock = blockSize / SectorSize;
  const std::uint64_t sector = SeekCurrent(0) / SectorSize;
  const std::uint64_t sectorInBlock = sector % sectorsPerBlock;
  auto block = static_cast<std::uint32_t>(sector / sectorsPerBlock);
  if (ioctl(Descriptor, FIBMAP, &block) != 0)
    return SetError(MakePosixError(Code::NotSupported));

  request.Sector = block == 0 ? GetSectorRequest::Hole : block * sectorsPerBlock + sectorInBlock;
  request.SectorsLeftInBlock = sectorsPerBlock - sectorInBlock;
}
