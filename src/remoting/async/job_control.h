#pragma once

#include <atomic>
#include <initializer_list>
#include <optional>

#include "remoting/async/job.h"

namespace Async {

/// Runs one action at a time, and calls that run's handler exactly once, in whatever order and on
/// whatever threads the action returns, its work completes and a cancel arrives. It holds no lock.
///
/// The handler is never called while the action or the child's `Cancel` is still running. It may
/// start the next run, or destroy the control.
class JobControl final : private ActionHandler {
public:
  JobControl();
  /// No run may be in progress.
  ~JobControl() override;

  /// Runs `action` and keeps the job that it returns until `handler` has been called.
  ///
  /// A `Common::Error` thrown by the action reaches the handler nested in `Code::Exception`; one
  /// thrown by the handler is traced. A failure of the work is nested in a `Code::JobFailed` that
  /// describes `owner`, unless it comes after `Perform` has returned and without a cancel: callers
  /// that look for a code look along the chain.
  void Perform(const Action& action, ActionHandler& handler, const Job* owner = nullptr);

  /// Cancels the running job. A request that no run has answered with `Code::Canceled` stays
  /// scheduled, and ends the next run before its action starts.
  void Cancel();

private:
  enum class State;
  struct Transition {
    State From;
    State To;
  };

  void Completed(const Common::Error& result) override;
  void PerformFailed(const Common::Error& failure);
  void PerformSucceeded();
  void ForwardCancel(State cancelling);

  std::optional<State> Move(std::initializer_list<Transition> transitions);
  State StateAfterCancel() const;
  void FinishRun(Common::Error result);

  std::atomic<State> Current;
  ActionHandler* Handler = nullptr;
  const Job* Owner = nullptr;
  /// Kept for a run that finishes later than its work.
  Common::Error Result;
  JobPtr Child;
};

}  // namespace Async
