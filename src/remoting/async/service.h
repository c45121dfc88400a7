#pragma once

#include <chrono>

#include "remoting/async/job.h"

namespace Async {

class ThreadEnvironment;

/// An action that completes with success at the next beat, or with a failure when canceled.
using Metronome = Action;

/// Threads and timers for the jobs of the process. It is optional: without one, forked work runs on
/// the calling thread, no metronome beats, and no thread environment is carried over.
class Service {
public:
  virtual ~Service() = default;

  /// Runs `work` on a thread of the service, and completes `handler` with its result.
  virtual JobPtr Execute(Work work, ActionHandler& handler) = 0;

  /// The calling thread's current environment.
  virtual std::shared_ptr<ThreadEnvironment> CaptureThreadEnvironment() = 0;

  virtual Metronome CreateMetronome(std::chrono::milliseconds period) = 0;
};

/// The service of the process, or null. Ask at each use.
Service* GetAsyncService();

/// Installs `service`, which must outlive the jobs that use it; null removes it.
void SetAsyncService(Service* service);

}  // namespace Async
