#pragma once

#include "tests/support/scoped_variable.h"
#include "tests/support/trace_recorder.h"

namespace Testing {

/// Lets a failed safe assertion go on, as it does for users, and remembers it.
class AssertionRecorder {
public:
  bool AnyFailed() const { return !Traces.Lines().empty(); }

private:
  ScopedVariable Actions{"HALVANE_SAFE_ASSERT", "event"};
  TraceRecorder Traces;
};

}  // namespace Testing
