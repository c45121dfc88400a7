#pragma once

#include "remoting/async/job.h"

namespace Async {

/// Starts actions as they are added, and lets the caller wait for all of them later. The first
/// failure is the result of the group, and cancels the actions that still run.
///
/// The actions may complete on any thread, but the barrier itself is used by one thread at a time.
class LazyBarrier {
public:
  LazyBarrier() = default;
  LazyBarrier(const LazyBarrier&) = delete;
  LazyBarrier& operator=(const LazyBarrier&) = delete;
  /// Cancels the actions that nobody waits for, and blocks until they have ended.
  ~LazyBarrier();

  /// Starts `action`, and returns the group's result so far. A group that has already failed starts
  /// nothing, and returns its failure only once none of its actions runs any more.
  Common::Error AddAction(const Action& action);

  /// Completes `handler` with the group's result when its last action has ended. The group leaves
  /// the barrier, which may then be destroyed or given a new group.
  JobPtr Wait(ActionHandler& handler);

  /// Cancels the group and waits for it. The handler receives success if it had to wait for an
  /// action, else the group's result.
  JobPtr CancelAndWait(ActionHandler& handler);

private:
  class BarrierJob;

  std::shared_ptr<BarrierJob> Group;
};

}  // namespace Async
