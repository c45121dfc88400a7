#pragma once

#include <memory>
#include <string>

#include "files/file/dir.h"
#include "files/file/unix/posix_base_file.h"

/// A file that owns its descriptor and can lock it. Locks belong to the process: they keep other
/// processes out, never another object in this one.
class posix_file final : public posix_base_file {
public:
  posix_file(int descriptor, file_locking locking)
    : posix_base_file(descriptor), Locking(locking) {}
  ~posix_file() override;

  /// Opens a native path with the flags and mode of open(2). Null, with `error` set, on failure.
  /// When the whole file is to be locked, it is truncated only after the lock is held. `atOnce`
  /// opens as O_NONBLOCK does, and then has the file wait as usual, unless `flags` hold it.
  static std::unique_ptr<posix_file> Open(const std::string& path, int flags, file_locking locking,
                                          std::uint32_t mode, Common::Error& error,
                                          bool atOnce = false);

  void LockShared(std::uint64_t start, std::uint64_t length, bool wait) override;
  void LockExclusive(std::uint64_t start, std::uint64_t length, bool wait) override;
  void Unlock(std::uint64_t start, std::uint64_t length) override;

private:
  void LockRange(short type, std::uint64_t start, std::uint64_t length, bool wait);

  file_locking Locking;
};
