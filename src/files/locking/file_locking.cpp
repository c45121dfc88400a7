#include "files/locking/file_locking.h"

#include <cerrno>

#include <unistd.h>

#include "base/common/safe_close.h"

int LinuxExOpen(const char* path, int flags, mode_t mode) {
  return static_cast<int>(TEMP_FAILURE_RETRY(::open(path, flags | O_CLOEXEC, mode)));
}

int LinuxExClose(int descriptor) {
  return Common::SafeClose(descriptor);
}

int LinuxExRangeLock(int descriptor, int command, const struct flock* range) {
  return static_cast<int>(TEMP_FAILURE_RETRY(::fcntl(descriptor, command, range)));
}
