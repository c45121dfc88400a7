#pragma once

#include "remoting/async/job.h"

namespace Async {

/// An action that runs `action` again and again, without a pause. The first cycle that fails, or is
/// canceled, ends the job with its error. Cycles that complete at once do not grow the stack.
Action MakeCyclicAction(Action action);

}  // namespace Async
