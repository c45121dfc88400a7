#include "files/locking/file_locking.h"

#include <cerrno>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temporary_folder.h"

namespace {

flock Range(short type, off_t start, off_t length) {
  return {.l_type = type, .l_whence = SEEK_SET, .l_start = start, .l_len = length, .l_pid = 0};
}

/// Whether another process may lock `range` of the file now, without waiting.
bool OtherProcessMayLock(const std::string& path, flock range) {
  const pid_t child = fork();
  if (child == 0) {
    const int descriptor = LinuxExOpen(path.c_str(), O_RDWR, 0);
    _exit(descriptor >= 0 && LinuxExRangeLock(descriptor, F_SETLK, &range) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLocks, KeepOtherProcessesFromTheRangeUntilAnyDescriptorOfTheFileCloses) {
  const Testing::TemporaryFolder folder;
  const std::string path = folder.Write("locked", "0123456789");
  const int descriptor = LinuxExOpen(path.c_str(), O_RDWR, 0);
  ASSERT_GE(descriptor, 0);
  EXPECT_EQ(fcntl(descriptor, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

  const flock writing = Range(F_WRLCK, 0, 4);
  ASSERT_EQ(LinuxExRangeLock(descriptor, F_SETLK, &writing), 0);
  const flock again = Range(F_WRLCK, 2, 4);
  EXPECT_EQ(LinuxExRangeLock(descriptor, F_SETLKW, &again), 0) << "no conflict within a process";

  const std::pair<flock, bool> cases[] = {
      {Range(F_WRLCK, 0, 1), false},
      {Range(F_RDLCK, 3, 1), false},
      {Range(F_WRLCK, 5, 0), false},  // to the end, over the second lock
      {Range(F_WRLCK, 6, 4), true},
  };
  for (const auto& [range, free] : cases)
    EXPECT_EQ(OtherProcessMayLock(path, range), free) << range.l_start << "+" << range.l_len;

  const int other = LinuxExOpen(path.c_str(), O_RDONLY, 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(LinuxExClose(other), 0);
  EXPECT_TRUE(OtherProcessMayLock(path, Range(F_WRLCK, 0, 0)));
  EXPECT_EQ(LinuxExClose(descriptor), 0);
}

TEST(FileLocks, FailWithTheReasonInErrno) {
  const Testing::TemporaryFolder folder;
  errno = 0;
  EXPECT_EQ(LinuxExOpen((folder / "missing").c_str(), O_RDONLY, 0), -1);
  EXPECT_EQ(errno, ENOENT);

  const std::string path = folder.Write("read only", "x");
  const int descriptor = LinuxExOpen(path.c_str(), O_RDONLY, 0);
  ASSERT_GE(descriptor, 0);
  const flock writing = Range(F_WRLCK, 0, 1);
  EXPECT_EQ(LinuxExRangeLock(descriptor, F_SETLK, &writing), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(LinuxExClose(descriptor), 0);
}

}  // namespace
