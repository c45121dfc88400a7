#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "core/common/error.h"
#include "platform/ipc/wire/bytes.h"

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

  /// Replaces a figure that has not been collected yet.
  void PostProgress(std::uint32_t percent);

  /// Only the first end counts, and nothing is taken after it.
  void PostEnd(CallResult result);
  bool HasEnded() const;

  /// Collects on this thread, until the end.
  CallResult Wait(const ProgressCallback& onProgress = {});

  /// Collects on worker threads, one notification at a time. The callbacks must not throw.
  void Subscribe(ProgressCallback onProgress, EndCallback onEnd);

private:
  void Announce();
  void Deliver();

  mutable std::mutex Mutex;
  std::condition_variable Posted;
  std::optional<std::uint32_t> Progress;
  std::optional<CallResult> Result;

  ProgressCallback OnProgress;
  EndCallback OnEnd;
  bool Delivering = false;
};

}  // namespace Ipc
