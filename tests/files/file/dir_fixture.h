/*
 * Gives a test a temporary folder with a directory object opened on it, and a way to run a check
 * in a forked child. Stat asks the system directly with lstat, so a test can compare what the
 * directory object did with what is on the disk.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/file/file_error.h"
#include "files/file/file_system.h"
#include "files/file/native_name.h"
#include "tests/support/errors.h"
#include "tests/support/temporary_folder.h"

/// A test in an empty directory, with a known umask.
class DirFixture : public testing::Test {
protected:
  DirFixture() { umask(022); }

  struct stat Stat(std::string_view name) const {
    struct stat status {};
    lstat((Folder / name).c_str(), &status);
    return status;
  }

  // A failed lstat leaves the status zeroed, so a mode of 0 stands for a missing entry. A dangling
  // link does exist here, since lstat doesn't follow it.
  bool Exists(std::string_view name) const { return Stat(name).st_mode != 0; }
  unsigned Permissions(std::string_view name) const { return Stat(name).st_mode & 07777; }

  Testing::TemporaryFolder Folder;
  // Must stay below Folder, whose path it needs, because members are initialised in the order of
  // their declaration.
  std::unique_ptr<rio_dir> Dir = FileSystem::OpenDirectory(FromNativeName(Folder.Path()));
};

/// Whether `action` returns true in a child process.
template <typename Action>
bool HoldsInChildProcess(Action action) {
  const pid_t child = fork();
  if (child == 0)
    _exit(action() ? 0 : 1);
  int status = -1;
  waitpid(child, &status, 0);
  // A child ended by a signal has a nonzero status as well and counts as false.
  return status == 0;
}
