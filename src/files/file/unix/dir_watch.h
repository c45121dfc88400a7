#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace FileSystem {

/// The watch on one directory, which lasts as long as someone shares it.
///
/// One thread, started on first use and stopped at exit, polls the modification times of all
/// watched directories in turn: each about once a second, and at most ten a second. The first
/// poll only notes the time. A change calls the handler once, on that thread and with no lock
/// held, and takes the watch out of the rotation until it is resumed.
class DirWatch : public std::enable_shared_from_this<DirWatch> {
public:
  using Handler = std::function<void(std::shared_ptr<DirWatch>)>;

  /// `path` is native. Throws std::system_error if the thread cannot be started.
  explicit DirWatch(std::string path);
  ~DirWatch();

  /// Replaces the handler, and resumes.
  void Listen(Handler handler);
  void Resume();

private:
  class Watcher;

  struct Observation {
    bool Exists = false;
    std::int64_t Seconds = 0;
    std::int64_t Nanoseconds = 0;

    bool operator==(const Observation&) const = default;
  };

  /// Whether the directory changed since the last poll.
  bool Poll();

  const std::string Path;

  // Guarded by the lock of the watcher.
  std::shared_ptr<const Handler> OnChange;
  std::optional<Observation> LastSeen;
};

}  // namespace FileSystem
