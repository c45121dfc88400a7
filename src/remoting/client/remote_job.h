#pragma once

#include <memory>
#include <optional>

#include "remoting/connection/connection.h"
#include "requests/access/job.h"
#include "requests/binding/request.h"

namespace Ipc {

/// A request on its way through a connection. The request is written when the job is made.
class RemoteJob final : public Binding::Job {
public:
  RemoteJob(std::shared_ptr<Connection> connection, Binding::RequestPtr request);
  ~RemoteJob() override { Cancel(); }

  /// A request that streams its last result has its reply read as it arrives, after its first
  /// bytes on a thread of the request's own, which then also calls `onProgress`; the items go to
  /// its sink on this thread. What the sink throws passes through.
  Common::Error Run(const ProgressCallback& onProgress) override;
  void Send() override;
  void Start(JobManagement::JobHandler& handler) override;
  void Cancel() override;
  void SetTimeLimit(std::chrono::milliseconds limit) override { TimeLimit = limit; }

private:
  Binding::RequestPtr Post();
  Common::Error RunStreamed(const ProgressCallback& onProgress);

  const std::shared_ptr<Connection> Link;
  const std::shared_ptr<PendingCall> Call = std::make_shared<PendingCall>();
  Bytes Payload;
  /// Null once it has been sent.
  Binding::RequestPtr Request;
  /// Sent by Send, for Run to read the reply with.
  Binding::RequestPtr Sent;
  std::optional<std::chrono::milliseconds> TimeLimit;
};

}  // namespace Ipc
