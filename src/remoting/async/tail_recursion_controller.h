#pragma once

#include <mutex>
#include <thread>

#include "remoting/async/job.h"

namespace Async {

/// Turns processing that asks for more processing into a loop, so that the stack does not grow.
///
/// A request made from inside `Process` is served when `Process` returns. If it blocks on a job or
/// stays busy instead, the request is handed over by a `SynchronizationFork`.
class TailRecursionController {
protected:
  TailRecursionController() = default;
  ~TailRecursionController() = default;

  /// Has `Process` called once. Returns false when that is left to a loop further up this stack.
  bool RequestProcessing();

private:
  class ProcessingDetachment;

  /// Keeps this object alive while processing runs.
  virtual std::shared_ptr<void> GetKeepAlive() = 0;
  virtual void Process() = 0;

  void RunLoop();
  bool TryBegin(ProcessingDetachment& detachment);
  Work TakePendingWork();

  std::mutex Mutex;
  bool Pending = false;
  std::thread::id ProcessingThread;
  /// That of the running `Process`, until its metronome has been started.
  ProcessingDetachment* CurrentDetachment = nullptr;
};

}  // namespace Async
