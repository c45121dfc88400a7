#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/common/error.h"
#include "requests/wire/bytes.h"

namespace Ipc {

/// How a call ended: with a failure, or else with the bytes of a reply.
struct CallResult {
  Common::Error Failure;
  Bytes Reply;
};

/// The mailbox between the thread that reads a connection and the one caller who waits for a call.
/// Posting to it never blocks, and never runs the caller's code. It must be held by a shared_ptr.
class PendingCall : public std::enable_shared_from_this<PendingCall> {
public:
  using ProgressCallback = std::function<void(std::uint32_t percent)>;
  using EndCallback = std::function<void(CallResult result)>;

  /// Unread pieces of a streamed reply may add up to so much before its connection stops reading:
  /// about one read's worth, as the rest may as well wait in the socket.
  static constexpr std::size_t MaxBacklog = 64 << 10;

  /// Before the call begins: its reply is to be collected in pieces, as they come, with
  /// WaitForPiece. The end of such a call carries no reply bytes.
  void StreamReply() { Streamed = true; }
  bool IsStreamed() const { return Streamed; }

  /// Replaces a figure that has not been collected yet.
  void PostProgress(std::uint32_t percent);

  /// Of a streamed reply, before its end; ignored after the end. The last piece may end the call
  /// at once, so that a collector never sees it without the end.
  void PostPiece(ByteView piece, bool last = false);

  /// Whether the pieces that have not been collected reach MaxBacklog. Once they fall below it
  /// again, `onDrained` is called, on the collecting thread, unless the call has ended. The
  /// connection sets it, and it must not block.
  bool IsBehind() const;
  void SetDrainedCallback(std::function<void()> onDrained);

  /// Only the first end counts, and nothing is taken after it.
  void PostEnd(CallResult result);
  bool HasEnded() const;
  /// Whether it has ended with no piece left to collect, so that WaitForPiece will not wait.
  bool HasAllPieces() const;

  /// Collects on this thread, until the end.
  CallResult Wait(const ProgressCallback& onProgress = {});

  /// Collects on this thread, until the next piece of a streamed reply, or else its end. Pieces
  /// posted before the end come first.
  std::optional<Bytes> WaitForPiece(const ProgressCallback& onProgress = {});
  /// After WaitForPiece has returned nothing.
  CallResult TakeEnd();

  /// Collects on worker threads, one notification at a time. The callbacks must not throw.
  void Subscribe(ProgressCallback onProgress, EndCallback onEnd);

private:
  void Announce();
  void Deliver();

  mutable std::mutex Mutex;
  std::condition_variable Posted;
  std::optional<std::uint32_t> Progress;
  std::optional<CallResult> Result;

  bool Streamed = false;
  std::deque<Bytes> Pieces;
  std::size_t Backlog = 0;
  std::function<void()> OnDrained;

  ProgressCallback OnProgress;
  EndCallback OnEnd;
  bool Delivering = false;
};

}  // namespace Ipc
