#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "base/common/event.h"
#include "remoting/async/base_job.h"
#include "requests/access/access_point.h"
#include "requests/binding/request.h"

namespace Dml {

/// One call of a service, as a job. It has no time limit.
class AsyncRequest final : public Async::BaseJob, private JobManagement::JobHandler {
public:
  /// What is to be done with the reply, before the handler hears of it.
  struct Steps {
    /// Owns the variables of the request's results. What it returns is the outcome.
    std::function<Common::Error()> OnSuccess;
    /// Called, if set, for any failed outcome: a cancel and a failure of OnSuccess too.
    std::function<void(const Common::Error&)> OnFailure;
  };

  /// Sends the request. The job has let go of the steps and of the connection by the time that it
  /// calls the handler, so nothing of the caller's lingers on a worker thread.
  static Async::JobPtr Start(Binding::AccessPoint& accessPoint, Binding::RequestPtr request,
                             Steps steps, Async::ActionHandler& handler);

  AsyncRequest(Steps steps, Async::ActionHandler& handler)
    : Next(std::move(steps)), Handler(handler) {}

  /// Unless the reply is being delivered already, the handler gets Async::Code::Canceled from
  /// inside this call. It does not wait for the service to agree.
  void Cancel() override;

private:
  void OnFinished(const Common::Error& outcome) override;
  void Finish(Common::Error outcome);

  Steps Next;
  Async::ActionHandler& Handler;
  std::unique_ptr<Binding::Job> Call;
  /// Keeps the job, and so the variables of the results, while the call may write to them.
  Async::JobPtr Self;

  /// Whoever sets this, the end of the call or a cancel, is the one to finish.
  std::atomic<bool> Taken = false;
  Common::Event CanceledCallEnded;
};

}  // namespace Dml
