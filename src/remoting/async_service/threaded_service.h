#pragma once

#include <future>
#include <list>
#include <mutex>

#include "remoting/async/service.h"
#include "remoting/async_service/timer_queue.h"

namespace Async {

/// The async service of the process for as long as it lives. It starts no thread until one is
/// needed. A thread's environment is its operational context.
class ThreadedService final : public Service {
public:
  ThreadedService();
  /// Cancels the metronomes, and waits for the work that still runs.
  ~ThreadedService() override;

  /// Each work gets a thread of its own: work is forked because its thread blocks, so in a bounded
  /// pool it could wait for itself. What it throws becomes its result. It cannot be canceled.
  JobPtr Execute(Work work, ActionHandler& handler) override;

  std::shared_ptr<ThreadEnvironment> CaptureThreadEnvironment() override;
  Metronome CreateMetronome(std::chrono::milliseconds period) override;

private:
  void JoinWorkers();

  std::mutex Mutex;
  std::list<std::future<void>> Running;
  const std::shared_ptr<TimerQueue> Timers = std::make_shared<TimerQueue>();
};

}  // namespace Async
