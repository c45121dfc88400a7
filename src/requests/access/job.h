#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "base/common/error.h"
#include "requests/access/job_handler.h"

namespace Binding {

/// One call of a service. It is sent at most once, by Send, Run or Start, and it always ends: with
/// the service's answer, a cancel, its time limit, or the loss of the connection.
///
/// A job keeps its connection open. Destroying one that has not ended cancels it, without waiting.
class Job {
public:
  using ProgressCallback = std::function<void(std::uint32_t percent)>;

  virtual ~Job() = default;

  /// Blocks until the call has ended, and returns its outcome. The request's out-arguments are
  /// written, and `onProgress` is called, on this thread; but a request that streams its last
  /// result may have the rest of its reply read, and both done, on a thread of its own, while its
  /// items are given to its sink on this one.
  virtual Common::Error Run(const ProgressCallback& onProgress = {}) = 0;

  /// Sends the request at once and returns, so that other calls can be on their way before this
  /// one is waited for; Run then waits for its reply and reads it. A request that streams its last
  /// result is left for Run to send.
  virtual void Send() = 0;

  /// Returns at once; every failure goes to the handler. The handler and the request's
  /// out-arguments must live until OnFinished, even when the job does not.
  virtual void Start(JobManagement::JobHandler& handler) = 0;

  /// From any thread, at any time; it never blocks. A call that has not ended ends now with
  /// Ipc::Code::Canceled, and the service is asked to stop. It may have done the work already.
  virtual void Cancel() = 0;

  /// Before Run or Start. A call that takes longer is cancelled, and ends with Ipc::Code::TimedOut.
  /// Without a limit a call waits for as long as the service is alive.
  virtual void SetTimeLimit(std::chrono::milliseconds limit) = 0;
};

}  // namespace Binding
