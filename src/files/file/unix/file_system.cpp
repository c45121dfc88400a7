/*
 * Opens directories relative to the working directory, and computes the local offset from UTC.
 */
#include "files/file/file_system.h"

#include <climits>
#include <ctime>

#include <unistd.h>

#include "files/file/unix/posix_dir.h"

namespace FileSystem {

std::unique_ptr<rio_dir> OpenCurrentDirectory() {
  static char buffer[PATH_MAX];
  // Determined on the first call and kept, so a later change of working directory has no effect
  // here.
  static const char* const path = getcwd(buffer, sizeof buffer) ? buffer : "/";
  return std::make_unique<posix_dir>(path);
}

std::unique_ptr<rio_dir> OpenDirectory(std::u16string_view path) {
  const auto current = OpenCurrentDirectory();
  auto dir = current->OpenDir(path);
  current->ThrowIfFailed();
  return dir;
}

}  // namespace FileSystem

std::int64_t GetTimeZoneBias() {
  constexpr std::int64_t MillisecondsPerSecond = 1000;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The sign is reversed: two hours east of UTC, 7200 seconds, gives -7200000.
  return -local.tm_gmtoff * MillisecondsPerSecond;
}
