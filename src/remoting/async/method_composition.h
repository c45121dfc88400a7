#pragma once

#include <utility>

#include "remoting/async/base_job.h"
#include "remoting/async/step_control.h"

namespace Async {

/// Base of a job written as a state machine of its own member functions: each step returns the
/// transition to take. A sub-job that fails ends the job with its error.
///
///     struct DrainJob final : BaseMethodComposition<DrainJob> {
///       DrainJob() : BaseMethodComposition(&DrainJob::Decide) {}
///       Transition Decide() {
///         if (Queue.empty())
///           return {};
///         return {&DrainJob::SendFirst, &DrainJob::Decide};
///       }
///       JobPtr SendFirst(ActionHandler& handler);
///     };
///     return StartJob<DrainJob>(handler);
///
/// A `Common::Error` thrown by a step is the job's result; one thrown by an action, the action's.
template <class Derived>
class BaseMethodComposition : public BaseJob {
public:
  void Start(ActionHandler& handler) {
    Steps->Init(handler, this);
    Steps->Start([](ActionHandler& first) { return CompleteNow(first); }, Resume(FirstStep));
  }

  WorkDescription Describe() const override { return DescribeWork(); }
  void Cancel() override { Steps->Cancel(); }

protected:
  struct Transition;
  using ActionMethod = JobPtr (Derived::*)(ActionHandler&);
  using StepMethod = Transition (Derived::*)();

  struct Transition {
    /// Ends the job with success.
    Transition() = default;
    /// Ends the job with `result`.
    Transition(Common::Error result) : Result(std::move(result)) {}
    /// Goes straight on to another step.
    Transition(StepMethod step) : Continuation(step) {}
    /// Runs `action`, then `continuation`; without one the action's result ends the job.
    Transition(ActionMethod action, StepMethod continuation = nullptr)
      : Run(action), Continuation(continuation) {}

    ActionMethod Run = nullptr;
    StepMethod Continuation = nullptr;
    Common::Error Result;
  };

private:
  // Only the class that names itself as Derived can be made.
  friend Derived;
  explicit BaseMethodComposition(StepMethod firstStep) : FirstStep(firstStep) {}

  Derived& Self() { return static_cast<Derived&>(*this); }

  StepHandler Resume(StepMethod step) {
    if (!step)
      return {};
    return {.Step = [this, step](const Common::Error&) { return Advance(step); }};
  }

  Common::Error Advance(Transition next) {
    try {
      while (!next.Run && next.Continuation)
        next = (Self().*next.Continuation)();
    } catch (const Common::Error& thrown) {
      return thrown;
    }
    if (next.Run) {
      Steps->Start(
          [this, run = next.Run](ActionHandler& handler) { return RunAction(run, handler); },
          Resume(next.Continuation));
    }
    return next.Result;
  }

  JobPtr RunAction(ActionMethod action, ActionHandler& handler) {
    try {
      return (Self().*action)(handler);
    } catch (const Common::Error& thrown) {
      return CompleteNow(thrown, handler);
    }
  }

  const std::shared_ptr<StepControl> Steps = std::make_shared<StepControl>();
  const StepMethod FirstStep;
};

}  // namespace Async
