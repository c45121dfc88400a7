#pragma once

#include "remoting/async/job.h"

namespace Async {

namespace Detail {
class SemaphoreLogic;
}

/// Limits how many actions run at the same time. The others wait, and start in the order in which
/// they came, under the thread environment that they came with. A failure does not stop the queue.
/// A job that is canceled while it waits completes at once with `Code::Canceled`, and never starts.
///
/// Copies share the limit and the queue, which live as long as any job or bound action needs them.
class Semaphore {
public:
  static constexpr unsigned Unlimited = 0;

  explicit Semaphore(unsigned limit);

  JobPtr Run(Action action, ActionHandler& handler) const;

  /// An action that runs `action` through this semaphore.
  Action Bind(Action action) const;

private:
  std::shared_ptr<Detail::SemaphoreLogic> Logic;
};

/// A semaphore whose actions run one after another.
inline Semaphore CreateActionSequence() {
  return Semaphore(1);
}

}  // namespace Async
