#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "remoting/async/job.h"

namespace Async {

/// Completes handlers when their time has come, on one thread that the first wait starts.
/// It must be owned by a `std::shared_ptr`, and be stopped by its owner.
class TimerQueue final : public std::enable_shared_from_this<TimerQueue> {
public:
  /// Completes `handler` with success after `delay`, or with `Code::Canceled` as soon as the job is
  /// canceled or the queue is stopped.
  JobPtr Wait(std::chrono::milliseconds delay, ActionHandler& handler);

  /// Ends all waits, present and future, and the thread. Not to be called from a handler.
  void Stop();

private:
  class TimerJob;
  using Clock = std::chrono::steady_clock;
  /// The deadline, and a serial number that tells equal ones apart.
  using Key = std::pair<Clock::time_point, std::uint64_t>;

  void Cancel(const Key& key);
  void Serve();

  std::mutex Mutex;
  std::condition_variable Changed;
  std::map<Key, ActionHandler*> Waiting;
  Clock::time_point NextWakeUp = Clock::time_point::max();
  std::uint64_t LastSerial = 0;
  bool Stopped = false;
  std::thread Thread;
};

}  // namespace Async
