#pragma once

#include <atomic>
#include <functional>

namespace Async {

/// While it lives, its function is called whenever the thread that made it is about to block on a
/// job. That is the chance to hand over work which the awaited job may depend on.
///
/// The callbacks of a thread form a stack, so they belong in local variables.
class ScopedSynchronizationCallback {
public:
  /// Returns true to keep the older callbacks from being called.
  using Function = std::function<bool()>;

  explicit ScopedSynchronizationCallback(Function synchronize);
  ScopedSynchronizationCallback(const ScopedSynchronizationCallback&) = delete;
  ScopedSynchronizationCallback& operator=(const ScopedSynchronizationCallback&) = delete;
  ~ScopedSynchronizationCallback();

  /// Calls the callbacks of this thread, newest first, as far as the first suspended one.
  static void SynchronizeThread();

  /// Calls this callback alone, unless it is suspended. Allowed from any thread.
  void SynchronizeNow();

  /// Changes the suspend count. A callback is suspended while the count is above 0, and catches up
  /// when resumed if it was ever asked to run. A new callback starts with the count of the one
  /// below it, and hands its own count back when it goes.
  void AdjustSuspendCount(int delta);

private:
  static void Walk(ScopedSynchronizationCallback* callback);
  bool Admit();

  const Function Synchronize;
  ScopedSynchronizationCallback* const Next;
  std::atomic<int> SuspendCount;
  std::atomic<bool> Reached = false;
};

}  // namespace Async
