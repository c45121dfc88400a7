#pragma once

#include <utility>

#include "remoting/async/base_job.h"
#include "remoting/async/step_control.h"

namespace Async {

/// Base of a job written as a chain of its own member functions: actions, which start a sub-job,
/// and steps, which run when that has succeeded. A failed action ends the job with its error, and
/// so does the result of an action that no step follows.
///
///     struct CopyJob final : JobComposition<CopyJob> {
///       CopyJob() : JobComposition(&CopyJob::Read, &CopyJob::Check) {}
///       JobPtr Read(ActionHandler& handler);
///       Error Check() { return Data.empty() ? Error() : Continue(&CopyJob::Write); }
///       JobPtr Write(ActionHandler& handler);
///     };
///     return StartJob<CopyJob>(handler);
///
/// A `Common::Error` thrown by an action or a step ends the job, nested in `Code::Exception`.
template <class Derived>
class JobComposition : public BaseJob {
public:
  void Start(ActionHandler& handler) {
    Steps->Init(handler, this);
    StartNext();
  }

  void Cancel() override { Steps->Cancel(); }

protected:
  using ActionMethod = JobPtr (Derived::*)(ActionHandler&);
  /// Returns `Continue(...)`, or else the job's result.
  using StepMethod = Common::Error (Derived::*)();

  /// Names what runs once the current step has returned.
  [[nodiscard]] Common::Error Continue(ActionMethod action, StepMethod step = nullptr) {
    Next = {action, step};
    return {};
  }

private:
  // Only the class that names itself as Derived can be made.
  friend Derived;
  explicit JobComposition(ActionMethod action, StepMethod step = nullptr) : Next{action, step} {}

  struct Link {
    ActionMethod Run = nullptr;
    StepMethod Then = nullptr;
  };

  Derived& Self() { return static_cast<Derived&>(*this); }

  void StartNext() {
    const Link link = std::exchange(Next, {});
    StepHandler next;
    if (link.Then)
      next.Step = [this, step = link.Then](const Common::Error&) { return RunStep(step); };
    Steps->Start([this, run = link.Run](ActionHandler& handler) { return (Self().*run)(handler); },
                 std::move(next));
  }

  Common::Error RunStep(StepMethod step) {
    Common::Error result = (Self().*step)();
    if (!result && Next.Run)
      StartNext();
    return result;
  }

  const std::shared_ptr<StepControl> Steps = std::make_shared<StepControl>();
  Link Next;
};

}  // namespace Async
