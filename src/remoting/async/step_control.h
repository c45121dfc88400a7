#pragma once

#include <atomic>

#include "remoting/async/job_control.h"
#include "remoting/async/tail_recursion_controller.h"

namespace Async {

/// What follows an action in a chain.
struct StepHandler {
  /// Receives the action's result. It either hands the chain on, by `Start` or `FinishWithSuccess`
  /// as its last act, and returns success; or returns the result of the whole chain. A thrown
  /// `Common::Error` ends the chain, nested in `Code::Exception`.
  std::function<Common::Error(const Common::Error&)> Step;
  /// Whether `Step` also follows an action that failed.
  bool AcceptsFailure = false;
};

/// Runs a job as a chain of actions and steps. Actions that complete at once do not grow the stack.
/// It must be owned by a `std::shared_ptr`. Most jobs use it through `JobComposition` or
/// `BaseMethodComposition`.
class StepControl final : public std::enable_shared_from_this<StepControl>,
                          private ActionHandler,
                          private TailRecursionController {
public:
  /// `handler` receives the chain's result. `owner` describes failed actions (see `JobControl`).
  /// `failureStep` takes over after a failure that the next step does not accept.
  void Init(ActionHandler& handler, const Job* owner, StepHandler failureStep = {});

  /// Runs `action`, then `next`. With no step to take it, the action's result ends the chain.
  void Start(const Action& action, StepHandler next = {});

  void FinishWithSuccess();

  /// Cancels the running action, or else the next one.
  void Cancel() { Control.Cancel(); }

private:
  void Completed(const Common::Error& result) override;
  std::shared_ptr<void> GetKeepAlive() override { return shared_from_this(); }
  void Process() override;
  void Finish(const Common::Error& result);

  ActionHandler* FinalHandler = nullptr;
  const Job* Owner = nullptr;
  StepHandler FailureStep;
  StepHandler NextStep;
  Common::Error Result;
  /// Counts starts and finishes, which tells `Process` whether a step has handed the chain on.
  std::atomic<std::uint64_t> Generation = 0;
  JobControl Control;
};

}  // namespace Async
