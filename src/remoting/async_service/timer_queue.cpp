/*
 * Keeps the waits in a map ordered by deadline, which one thread serves from the front. Whoever
 * takes an entry out of the map under the mutex completes its handler, so expiry, cancellation and
 * stopping cannot complete the same wait twice. Handlers are called with the mutex released, so
 * that they can start or cancel waits themselves.
 */
#include "remoting/async_service/timer_queue.h"

#include "remoting/async/base_job.h"
#include "remoting/async/error.h"

namespace Async {

class TimerQueue::TimerJob final : public BaseJob {
public:
  TimerJob(std::shared_ptr<TimerQueue> queue, Key key)
    : Queue(std::move(queue)), Entry(std::move(key)) {}

  void Cancel() override { Queue->Cancel(Entry); }

private:
  const std::shared_ptr<TimerQueue> Queue;
  const Key Entry;
};

JobPtr TimerQueue::Wait(std::chrono::milliseconds delay, ActionHandler& handler) {
  std::unique_lock lock(Mutex);
  if (Stopped) {
    lock.unlock();
    return CompleteNow(CanceledError(), handler);
  }
  if (!Thread.joinable())
    Thread = std::thread([this] { Serve(); });

  // The serial keeps waits with equal deadlines apart as map keys, and has them served in the
  // order in which they came.
  const Key key(Clock::now() + delay, ++LastSerial);
  auto job = std::make_shared<TimerJob>(shared_from_this(), key);
  Waiting.emplace(key, &handler);
  // Most waits are canceled at once, and need not wake a thread that will be up in time anyway.
  if (key.first < NextWakeUp) {
    NextWakeUp = key.first;
    Changed.notify_one();
  }
  return job;
}

void TimerQueue::Cancel(const Key& key) {
  std::unique_lock lock(Mutex);
  const auto entry = Waiting.extract(key);
  lock.unlock();
  // Empty when the wait has already expired, been canceled or been abandoned by `Stop`.
  if (entry)
    entry.mapped()->Completed(CanceledError());
}

void TimerQueue::Stop() {
  std::unique_lock lock(Mutex);
  Stopped = true;
  const auto abandoned = std::exchange(Waiting, {});
  lock.unlock();

  Changed.notify_one();
  for (const auto& [key, handler] : abandoned)
    handler->Completed(CanceledError());
  if (Thread.joinable())
    Thread.join();
}

void TimerQueue::Serve() {
  std::unique_lock lock(Mutex);
  while (!Stopped) {
    NextWakeUp = Waiting.empty() ? Clock::time_point::max() : Waiting.begin()->first.first;
    if (const Clock::time_point deadline = NextWakeUp; Clock::now() < deadline) {
      Changed.wait_until(lock, deadline);
      // The wait may have ended through a notification or spuriously, so the stop flag and the
      // earliest deadline are looked at afresh.
      continue;
    }
    ActionHandler* handler = Waiting.extract(Waiting.begin()).mapped();
    lock.unlock();
    handler->Completed({});
    lock.lock();
  }
}

}  // namespace Async
