/*
 * Drives a chain in which Start performs an action, Completed stores its result and requests
 * processing, and Process runs the next step, which starts another action or ends the chain.
 */
#include "remoting/async/step_control.h"

#include <utility>

#include "base/common/safe_assert.h"
#include "remoting/async/describe_exception.h"
#include "remoting/async/error.h"

namespace Async {

using Common::Error;

namespace {

Error RunStep(const StepHandler& handler, const Error& input) {
  try {
    return handler.Step(input);
  } catch (const Error& thrown) {
    return DescribeException(u"Step", thrown);
  }
}

}  // namespace

void StepControl::Init(ActionHandler& handler, const Job* owner, StepHandler failureStep) {
  FinalHandler = &handler;
  Owner = owner;
  FailureStep = std::move(failureStep);
}

void StepControl::Start(const Action& action, StepHandler next) {
  ++Generation;
  NextStep = std::move(next);
  Control.Perform(action, *this, Owner);
}

void StepControl::FinishWithSuccess() {
  Finish({});
}

void StepControl::Completed(const Error& result) {
  // FailureStep is copied, so it can take over again after a later failure.
  if (result && !(NextStep.Step && NextStep.AcceptsFailure))
    NextStep = FailureStep;
  if (!NextStep.Step)
    return Finish(result);
  Result = result;
  RequestProcessing();
}

void StepControl::Process() {
  const std::uint64_t generation = Generation;
  // Both members are emptied before the step runs, because a Start inside it fills NextStep anew.
  const Error stepResult = RunStep(std::exchange(NextStep, {}), std::exchange(Result, {}));
  // If Generation was 5 and the step called Start, it is now at least 6, and the chain is no
  // longer this call's to finish.
  if (Generation != generation) {
    SAFE_ASSERT(!stepResult && "Logic broken");
    return;
  }
  Finish(stepResult.GetCode() == Code::Finished ? Error() : stepResult);
}

void StepControl::Finish(const Error& result) {
  ++Generation;
  FinalHandler->Completed(result);
}

}  // namespace Async
