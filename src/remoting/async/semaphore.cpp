/*
 * Queues every job first and then starts jobs from the front while slots are free, so a newcomer
 * cannot overtake. A finished job calls its handler, releases its slot and lets the queue move on:
 * through the loop that started it if it completed inside Start, else by running the loop itself.
 * The shared logic holds the count and the queue under one mutex, which is not held while jobs
 * start or complete.
 */
#include "remoting/async/semaphore.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "base/common/safe_assert.h"
#include "messages/async.h"
#include "remoting/async/base_job.h"
#include "remoting/async/error.h"
#include "remoting/async/job_control.h"
#include "remoting/async/thread_environment.h"

namespace Async {
namespace Detail {
namespace {

class SemaphoreJob final : public BaseJob, private ActionHandler {
public:
  SemaphoreJob(std::shared_ptr<SemaphoreLogic> logic, Action action, ActionHandler& handler)
    : Logic(std::move(logic)), Pending(std::move(action)), Handler(handler) {}

  /// Runs the action in the slot that has been taken for it.
  void Start();

  WorkDescription Describe() const override {
    return DescribeWork(Messages::GetText(Msg::AsyncSemaphoreJob));
  }
  void Cancel() override;

private:
  void Completed(const Common::Error& result) override;

  const std::shared_ptr<SemaphoreLogic> Logic;
  // Captured while Run constructs the job, so it belongs to the thread that asked, not the one
  // that later starts the action.
  const std::shared_ptr<ThreadEnvironment> Environment = CaptureThreadEnvironment();
  Action Pending;
  ActionHandler& Handler;
  std::atomic<std::thread::id> StartingThread;
  JobControl Control;
};

}  // namespace

class SemaphoreLogic {
public:
  explicit SemaphoreLogic(unsigned limit) : Limit(limit) {}

  ~SemaphoreLogic() {
    SAFE_ASSERT(!RunningCount && "Don't destroy semaphore until all jobs has finished.");
  }

  void Enqueue(std::shared_ptr<SemaphoreJob> job) {
    const std::lock_guard lock(Mutex);
    Queue.push_back(std::move(job));
  }

  /// Takes `job` out of the queue; false when it has started or was withdrawn before.
  bool Withdraw(const SemaphoreJob& job) {
    const std::lock_guard lock(Mutex);
    const auto entry = std::ranges::find(Queue, &job, [](const auto& at) { return at.get(); });
    if (entry == Queue.end())
      return false;
    // Drops the queue's reference, so whoever cancels must hold one of its own.
    Queue.erase(entry);
    return true;
  }

  void ReleaseSlot() {
    const std::lock_guard lock(Mutex);
    --RunningCount;
  }

  void StartQueued() {
    while (const auto job = TakeNext())
      job->Start();
  }

private:
  std::shared_ptr<SemaphoreJob> TakeNext() {
    const std::lock_guard lock(Mutex);
    // With a limit of 2, a third job stays queued while RunningCount is 2; Unlimited skips the
    // comparison.
    if (Queue.empty() || (Limit != Semaphore::Unlimited && RunningCount >= Limit))
      return nullptr;
    ++RunningCount;
    auto job = std::move(Queue.front());
    Queue.pop_front();
    return job;
  }

  const unsigned Limit;
  std::mutex Mutex;
  unsigned RunningCount = 0;
  // A queued job and this object hold each other until the job is started or withdrawn.
  std::deque<std::shared_ptr<SemaphoreJob>> Queue;
};

void SemaphoreJob::Start() {
  const Action action = std::exchange(Pending, nullptr);
  const ThreadEnvironmentScope scope(Environment);
  StartingThread = std::this_thread::get_id();
  Control.Perform(action, *this, this);
  // Cleared so that a later completion on this same thread is not mistaken for one inside Start,
  // which would leave the queue unserved.
  StartingThread = std::thread::id();
}

void SemaphoreJob::Cancel() {
  // The queue's mutex decides the race with a start: a withdrawn job never took a slot, so it has
  // none to release.
  if (!Logic->Withdraw(*this))
    return Control.Cancel();
  Pending = nullptr;
  Handler.Completed(CanceledError());
}

void SemaphoreJob::Completed(const Common::Error& result) {
  // When the action completed inside Start, its caller's loop goes on, which keeps the stack flat.
  const auto passSlotOn = [logic = Logic, inStart = StartingThread == std::this_thread::get_id()] {
    logic->ReleaseSlot();
    if (!inStart)
      logic->StartQueued();
  };
  try {
    Handler.Completed(result);
  } catch (...) {
    // A throwing handler must still give up the slot, or the queue would lose it for good.
    passSlotOn();
    throw;
  }
  passSlotOn();
}

}  // namespace Detail

Semaphore::Semaphore(unsigned limit) : Logic(std::make_shared<Detail::SemaphoreLogic>(limit)) {}

JobPtr Semaphore::Run(Action action, ActionHandler& handler) const {
  // The handler may destroy this object before the queue has been served.
  const auto logic = Logic;
  auto job = std::make_shared<Detail::SemaphoreJob>(logic, std::move(action), handler);
  logic->Enqueue(job);
  logic->StartQueued();
  return job;
}

Action Semaphore::Bind(Action action) const {
  return [semaphore = *this, action = std::move(action)](ActionHandler& handler) {
    // Passes a copy of the action, so the bound action can run repeatedly.
    return semaphore.Run(action, handler);
  };
}

}  // namespace Async
