/*
 * Runs one service call as a job that its end or a cancel finishes, whichever sets Taken first;
 * Finish then runs the steps, lets go of the call and tells the handler.
 */
#include "remoting/dml/client/async_request.h"

#include "remoting/async/error.h"
#include "remoting/dml/client/safe_invoke.h"

namespace Dml {

using Common::Error;

Async::JobPtr AsyncRequest::Start(Binding::AccessPoint& accessPoint, Binding::RequestPtr request,
                                  Steps steps, Async::ActionHandler& handler) {
  const auto job = std::make_shared<AsyncRequest>(std::move(steps), handler);
  try {
    job->Call = accessPoint.CreateJob(std::move(request));
  } catch (const Error& refusal) {
    job->OnFinished(refusal);
    return job;
  }
  // Set before the call starts, since its end may come at once and Finish takes Self over.
  job->Self = job;
  job->Call->Start(*job);
  return job;
}

void AsyncRequest::Cancel() {
  if (Taken.exchange(true))
    return;
  Call->Cancel();
  // The call still reports its end to this job, so Finish, which destroys the call and the steps,
  // must come after that report.
  CanceledCallEnded.Wait();
  Finish(Async::CanceledError());
}

void AsyncRequest::OnFinished(const Error& outcome) {
  if (Taken.exchange(true))
    return CanceledCallEnded.Set();
  Finish(outcome);
}

void AsyncRequest::Finish(Error outcome) {
  const Async::JobPtr self = std::move(Self);
  if (!outcome)
    outcome = Next.OnSuccess();
  if (outcome && Next.OnFailure)
    Next.OnFailure(outcome);
  Next = {};
  Call.reset();
  SafeComplete(outcome, Handler);
}

}  // namespace Dml
