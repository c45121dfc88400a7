#pragma once

#include <string_view>

namespace FileSystem {

/// Removes every file that a RemovedOnSignal guards now: for the handler of a
/// signal that is about to end the process, which it may call, as it allocates nothing and takes no
/// lock.
void RemoveGuardedFiles() noexcept;

/// While it lives, a signal that would end the process on the spot (Ctrl-C, SIGTERM, SIGHUP and
/// every other that ends it by default, IsLeavingSignal) first removes the file at the path, and
/// then ends the process as it would have. For a file that the process makes and then renames or
/// removes itself, such as the new content of a file that is being replaced, so that no part of it
/// is left behind.
///
/// A signal that the process ignores, or catches itself, is left as it is: a handler of its own is
/// expected either to end the process through the destructors, which remove the file, or to call
/// RemoveGuardedFiles before it ends the process itself. Nothing guards a path longer than the
/// system takes, nor paths beyond the first few that are guarded at once. Safe on any thread.
class RemovedOnSignal {
public:
  /// The path as the system takes it, absolute or relative to the working folder.
  explicit RemovedOnSignal(std::string_view path);
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
  /// Removes nothing.
  ~RemovedOnSignal();

private:
  int Slot = -1;
};

}  // namespace FileSystem
