/*
 * Passes the progress, pieces and end of one call from the posting thread to its collector, with
 * one mutex over that state. The collector either blocks in Wait or WaitForPiece until Posted
 * wakes it, or subscribes, and then Announce has Deliver run on a worker thread. Result doubles as
 * the mark of the end: once it is set, later posts are dropped.
 */
#include "remoting/connection/pending_call.h"

#include <algorithm>
#include <utility>

#include "remoting/connection/worker_pool.h"
#include "requests/wire/tls_stream.h"

namespace Ipc {
namespace {

/// Not a connection's own, because a notification may destroy its connection.
WorkerPool& GetWorkers() {
  static WorkerPool workers = [] {
    // Whatever this call registers to run at exit runs after the pool's destructor, because the
    // pool is constructed later.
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

/// Smaller pieces are joined to the last one, so that a flood of them costs no more than its bytes.
constexpr std::size_t JoinedPiece = 64 << 10;

void PendingCall::PostPiece(ByteView piece, bool last) {
  const std::lock_guard lock(Mutex);
  if (Result)
    return;
  if (!piece.empty()) {
    // With 60 KiB in the last piece, another 10 KiB would pass the 64 KiB limit and starts a new
    // buffer; 4 KiB would still be joined.
    if (Pieces.empty() || Pieces.back().size() + piece.size() > JoinedPiece)
      Pieces.emplace_back().reserve(std::max(piece.size(), JoinedPiece));
    Pieces.back().insert(Pieces.back().end(), piece.begin(), piece.end());
    Backlog += piece.size();
  }
  if (last) {
    Result.emplace();
    OnDrained = nullptr;
    Announce();
  } else if (!piece.empty()) {
    // Deliver does not hand out pieces, so only a thread in WaitForPiece needs waking.
    Posted.notify_one();
  }
}

bool PendingCall::IsBehind() const {
  const std::lock_guard lock(Mutex);
  return Backlog >= MaxBacklog;
}

void PendingCall::SetDrainedCallback(std::function<void()> onDrained) {
  const std::lock_guard lock(Mutex);
  OnDrained = std::move(onDrained);
}

void PendingCall::PostEnd(CallResult result) {
  const std::lock_guard lock(Mutex);
  if (Result)
    return;
  Result = std::move(result);
  // Whoever set it may be gone soon after the end.
  OnDrained = nullptr;
  Announce();
}

bool PendingCall::HasEnded() const {
  const std::lock_guard lock(Mutex);
  return Result.has_value();
}

bool PendingCall::HasAllPieces() const {
  const std::lock_guard lock(Mutex);
  return Result && Pieces.empty();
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

std::optional<Bytes> PendingCall::WaitForPiece(const ProgressCallback& onProgress) {
  for (;;) {
    std::unique_lock lock(Mutex);
    Posted.wait(lock, [this] { return Progress || !Pieces.empty() || Result; });
    if (Progress) {
      const std::uint32_t percent = *std::exchange(Progress, std::nullopt);
      lock.unlock();
      if (onProgress)
        onProgress(percent);
      continue;
    }
    if (Pieces.empty())
      return std::nullopt;
    Bytes piece = std::move(Pieces.front());
    Pieces.pop_front();
    // Taking 40 KiB from a backlog of 90 leaves 50, which crosses the 64 KiB mark and calls
    // OnDrained; taking more from those 50 does not. Mutex is held meanwhile, so the callback must
    // not call back into this object.
    const bool wasBehind = Backlog >= MaxBacklog;
    Backlog -= piece.size();
    if (wasBehind && Backlog < MaxBacklog && OnDrained)
      OnDrained();
    return piece;
  }
}

CallResult PendingCall::TakeEnd() {
  const std::lock_guard lock(Mutex);
  return std::move(Result.value());
}

void PendingCall::Subscribe(ProgressCallback onProgress, EndCallback onEnd) {
  const std::lock_guard lock(Mutex);
  OnProgress = std::move(onProgress);
  OnEnd = std::move(onEnd);
  if (Progress || Result)
    Announce();
}

void PendingCall::Announce() {
  Posted.notify_one();
  // Delivering keeps a second Deliver from being queued while one is pending or running, so
  // notifications come one at a time.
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
  // Tested under the same lock that found no progress, so a later post sees Delivering cleared and
  // queues a new Deliver.
  if (!Result) {
    Delivering = false;
    return;
  }
  const EndCallback onEnd = std::exchange(OnEnd, nullptr);
  CallResult result = std::move(*Result);
  lock.unlock();
  onEnd(std::move(result));
}

}  // namespace Ipc
