/*
 * Sets SIGXFSZ to be ignored for the whole process, exactly once.
 */
#include "files/file/unix/file_size_signal.h"

#include <csignal>
#include <mutex>

namespace FileSystem {

void IgnoreFileSizeSignal() {
  static constinit std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

}  // namespace FileSystem
