/*
 * Passes a call's progress and its end from the posting thread to one collector, through two slots
 * guarded by Mutex. The collector either blocks in Wait or calls Subscribe, after which Deliver
 * runs its callbacks on a shared worker pool. Either way the callbacks run with the mutex
 * released, and waiting progress goes out before the end.
 */
#include "platform/ipc/connection/pending_call.h"

#include <utility>

#include "platform/ipc/connection/worker_pool.h"
#include "platform/ipc/wire/tls_stream.h"

namespace Ipc {
namespace {

/// Not a connection's own, because a notification may destroy its connection.
WorkerPool& GetWorkers() {
  static WorkerPool workers = [] {
    KeepTlsUsableAtExit();
    return WorkerPool();
  }();
  return workers;
}

}  // namespace

void PendingCall::PostProgress(std::uint32_t percent) {
  const std::lock_guard lock(Mutex);
  if (Result)
    return;
  Progress = percent;
  Announce();
}

void PendingCall::PostEnd(CallResult result) {
  const std::lock_guard lock(Mutex);
  if (Result)
    return;
  Result = std::move(result);
  Announce();
}

bool PendingCall::HasEnded() const {
  const std::lock_guard lock(Mutex);
  return Result.has_value();
}

CallResult PendingCall::Wait(const ProgressCallback& onProgress) {
  for (;;) {
    std::unique_lock lock(Mutex);
    Posted.wait(lock, [this] { return Progress || Result; });
    if (!Progress)
      return std::move(*Result);
    const std::uint32_t percent = *std::exchange(Progress, std::nullopt);
    lock.unlock();
    if (onProgress)
      onProgress(percent);
  }
}

void PendingCall::Subscribe(ProgressCallback onProgress, EndCallback onEnd) {
  const std::lock_guard lock(Mutex);
  OnProgress = std::move(onProgress);
  OnEnd = std::move(onEnd);
  if (Progress || Result)
    Announce();
}

// Needs Mutex held. Delivering keeps a second Deliver from being queued while one is pending or
// running, so notifications stay in order.
void PendingCall::Announce() {
  Posted.notify_one();
  if (OnEnd && !std::exchange(Delivering, true))
    GetWorkers().Post([self = shared_from_this()] { self->Deliver(); });
}

void PendingCall::Deliver() {
  std::unique_lock lock(Mutex);
  while (const auto percent = std::exchange(Progress, std::nullopt)) {
    lock.unlock();
    OnProgress(*percent);
    lock.lock();
  }
  if (!Result) {
    // Cleared under the same lock that found both slots empty, so the next post queues a new
    // Deliver and is not lost.
    Delivering = false;
    return;
  }
  const EndCallback onEnd = std::exchange(OnEnd, nullptr);
  // Moving the value out leaves Result engaged, so HasEnded stays true and later posts are still
  // dropped.
  CallResult result = std::move(*Result);
  lock.unlock();
  onEnd(std::move(result));
}

}  // namespace Ipc
