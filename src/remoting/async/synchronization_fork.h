#pragma once

#include "remoting/async/metronome_listener.h"
#include "remoting/async/synchronization_callback.h"

namespace Async {

/// Lets pending work leave the thread that made the fork: when that thread is about to block on a
/// job, or is still busy at the metronome's beat. The work goes to the async service; without one
/// it runs on the thread that was about to block. Its failure is traced.
///
/// Like any synchronization callback, a fork belongs in a local variable.
class SynchronizationFork {
public:
  /// `takeWork` returns the pending work, or an empty function. It may be called on any thread.
  explicit SynchronizationFork(std::function<Work()> takeWork);

  /// Arms the beat, once. Does nothing without an async service.
  void StartMetronome();

private:
  bool Synchronize();

  const std::function<Work()> TakeWork;
  ScopedSynchronizationCallback Callback;
  /// Last, so that it has stopped before the members that it calls are destroyed.
  MetronomeListener Listener;
};

}  // namespace Async
