#pragma once

#include <csignal>

#include <sys/resource.h>

namespace Testing {

/// Holds the files that this process writes to `bytes` each, with a write beyond that a short
/// write rather than the end of the process, for as long as it lives.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) : Handler(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &Usual);
    rlimit limited = Usual;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Usual);
    std::signal(SIGXFSZ, Handler);
  }

private:
  void (*const Handler)(int);
  rlimit Usual{};
};

}  // namespace Testing
