#include "remoting/async/job_control.h"

#include <algorithm>
#include <utility>

#include "base/common/safe_assert.h"
#include "base/common/trace.h"
#include "messages/async.h"
#include "remoting/async/describe_exception.h"
#include "remoting/async/error.h"

namespace Async {

using Common::Error;

// Each event makes one atomic move, and the state that it moved from tells it what is left to do.
// An event whose move leaves the finish to another thread must not touch the control afterwards.
enum class JobControl::State {
  Begin,                          ///< Idle, or the action is running.
  PerformedWaitCompletion,        ///< The action has returned.
  CompletedWaitPerform,           ///< The work has ended before the action returned.
  CancelScheduledWaitAll,         ///< As `Begin`, with a cancel requested.
  CancelScheduledWaitCompletion,  ///< The child has been told to cancel.
  CancelScheduledWaitPerform,     ///< As `CompletedWaitPerform`, with a cancel requested.
  PerformCancellingWaitAll,       ///< `Perform` is telling the child to cancel,
  PerformCancellingCompleted,     ///< and the work has ended meanwhile.
  CancellingWaitAll,              ///< `Cancel` is telling the child to cancel,
  CancellingCompleted,            ///< and the work has ended meanwhile.
  Finishing,                      ///< One thread is about to call the handler.
};

namespace {

Error DescribeFailure(Common::MessageId operation, const Error& thrown) {
  return DescribeException(Messages::GetText(operation), thrown).SetDebugTraceLevel();
}

Error WrapFailure(const Error& result, const Job* owner) {
  if (!result || !owner)
    return result;
  try {
    const WorkDescription work = owner->Describe();
    return Error(Code::JobFailed, work.Text, work.Location).SetNested(result);
  } catch (const Error&) {
    return result;
  }
}

void SafeFinishRun(ActionHandler* handler, const Error& result) {
  if (!handler) {
    const Error error(Code::NullHandler,
                      "Can't perform JobControl::SafeFinishRun with null handler.");
    return Common::TraceError(Common::TraceLevel::Error, error);
  }
  try {
    handler->Completed(result);
  } catch (const Error& thrown) {
    Common::TraceError(Common::TraceLevel::Error, DescribeFailure(Msg::AsyncFinalizeRun, thrown));
  }
}

}  // namespace

JobControl::JobControl() : Current(State::Begin), Result(Detail::GetDefaultJobError()) {}

JobControl::~JobControl() {
  const State state = Current;
  SAFE_ASSERT((state == State::Begin || state == State::CancelScheduledWaitAll) &&
              "Premature JobControl destruction.");
}

void JobControl::Perform(const Action& action, ActionHandler& handler, const Job* owner) {
  Handler = &handler;
  Owner = owner;
  if (Move({{State::CancelScheduledWaitAll, State::Finishing}}))
    return FinishRun(CanceledError());

  try {
    Child = action(*this);
  } catch (const Error& thrown) {
    return PerformFailed(DescribeFailure(Msg::AsyncPerform, thrown));
  }
  PerformSucceeded();
}

void JobControl::PerformFailed(const Error& failure) {
  using enum State;
  Common::TraceError(Common::TraceLevel::Error, failure);
  if (Move({{Begin, Finishing},
            {CompletedWaitPerform, Finishing},
            {CancelScheduledWaitAll, Finishing},
            {CancelScheduledWaitPerform, Finishing}}))
    return FinishRun(failure);
  SAFE_ASSERT(!"State logic broken. Second Perform() called.");
}

void JobControl::PerformSucceeded() {
  using enum State;
  const auto was = Move({{Begin, PerformedWaitCompletion},
                         {CompletedWaitPerform, Finishing},
                         {CancelScheduledWaitAll, PerformCancellingWaitAll},
                         {CancelScheduledWaitPerform, CancelScheduledWaitAll}});
  SAFE_ASSERT(was && "State logic broken. Second Perform() called.");

  if (was == CompletedWaitPerform || was == CancelScheduledWaitPerform)
    FinishRun(Result);
  else if (was == CancelScheduledWaitAll)
    ForwardCancel(PerformCancellingWaitAll);
}

void JobControl::Completed(const Error& result) {
  using enum State;
  Result = WrapFailure(result, Owner);
  const auto was = Move({{Begin, CompletedWaitPerform},
                         {PerformedWaitCompletion, Finishing},
                         {CancelScheduledWaitAll, CancelScheduledWaitPerform},
                         {CancelScheduledWaitCompletion, StateAfterCancel()},
                         {PerformCancellingWaitAll, PerformCancellingCompleted},
                         {CancellingWaitAll, CancellingCompleted}});
  SAFE_ASSERT(was && "State logic broken. Second Completed() called.");

  if (was == PerformedWaitCompletion)
    FinishRun(result);
  else if (was == CancelScheduledWaitCompletion)
    FinishRun(Result);
}

void JobControl::Cancel() {
  using enum State;
  const auto was = Move({{Begin, CancelScheduledWaitAll},
                         {PerformedWaitCompletion, CancellingWaitAll},
                         {CompletedWaitPerform, CancelScheduledWaitPerform},
                         {Finishing, CancelScheduledWaitAll}});
  if (was == PerformedWaitCompletion)
    ForwardCancel(CancellingWaitAll);
}

// Only the thread that entered the `cancelling` state leaves it, so the child outlives this call.
void JobControl::ForwardCancel(State cancelling) {
  if (Child)
    Child->Cancel();
  if (Move({{cancelling, State::CancelScheduledWaitCompletion}}))
    return;
  Current = StateAfterCancel();
  FinishRun(Result);
}

// A cancel that the work did not answer stays scheduled for the next run.
JobControl::State JobControl::StateAfterCancel() const {
  return IsCanceled(Result) ? State::Finishing : State::CancelScheduledWaitAll;
}

// Makes the transition that starts from the current state, if there is one, and returns that state.
std::optional<JobControl::State> JobControl::Move(std::initializer_list<Transition> transitions) {
  State state = Current;
  for (;;) {
    const auto* transition = std::ranges::find(transitions, state, &Transition::From);
    if (transition == transitions.end())
      return std::nullopt;
    if (Current.compare_exchange_weak(state, transition->To))
      return state;
  }
}

void JobControl::FinishRun(Error result) {
  ActionHandler* handler = std::exchange(Handler, nullptr);
  const JobPtr child = std::move(Child);
  Result = Detail::GetDefaultJobError();
  Move({{State::Finishing, State::Begin}});
  SafeFinishRun(handler, result);
}

}  // namespace Async
