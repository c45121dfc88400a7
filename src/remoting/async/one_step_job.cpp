/*
 * Routes the completion of one action through ProcessResult to the job's handler.
 */
#include "remoting/async/one_step_job.h"

namespace Async {

using Common::Error;

void OneStepJob::Start(const Action& action, ActionHandler& handler) {
  Handler = &handler;
  Control.Perform(action, *this, this);
}

void OneStepJob::Cancel() {
  Control.Cancel();
}

Error OneStepJob::ProcessResult(const Error& result) {
  return result ? result : GetSuccessResult();
}

Error OneStepJob::GetSuccessResult() {
  return {};
}

void OneStepJob::Completed(const Error& result) {
  Error outcome;
  try {
    outcome = ProcessResult(result);
  } catch (const Error& thrown) {
    outcome = thrown;
  }
  // Stays outside the try block, so an error thrown by the handler cannot make it complete twice.
  Handler->Completed(outcome);
}

}  // namespace Async
