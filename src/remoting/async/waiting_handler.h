#pragma once

#include "base/common/event.h"
#include "remoting/async/job.h"

namespace Async {

/// Lets a thread wait for a completion. It serves one job at a time, and can be used again, or be
/// destroyed, as soon as `Wait` has returned.
class WaitingHandler : public ActionHandler {
public:
  void Completed(const Common::Error& result) override;

  /// Runs the thread's synchronization callbacks, then blocks until a completion has come.
  Common::Error Wait();

private:
  Common::Event Done{Common::Event::ResetMode::Automatic};
  Common::Error Result;
};

}  // namespace Async
