// Every descriptor of the file library is opened, locked and closed here.
//
// The locks are POSIX record locks. They belong to the process, so they never conflict within it,
// and closing any descriptor of a file drops all the locks that the process has on that file.
#pragma once

#include <fcntl.h>

/// Returns a descriptor that is closed on exec, or -1 with errno set.
int LinuxExOpen(const char* path, int flags, mode_t mode);

/// Returns 0, or -1 with errno set.
int LinuxExClose(int descriptor);

/// `command` is F_SETLK or F_SETLKW; a signal does not end the wait. Returns 0, or -1 with errno
/// set.
int LinuxExRangeLock(int descriptor, int command, const struct flock* range);
