#pragma once

#include <cstdint>
#include <memory>

#include "base/common/shown_text.h"
#include "base/common/trace.h"

// The process's diagnostic log, written to standard error. It is silent until it is initialised
// with a level, and filters by that level itself.

/// The level that HALVANE_TRACE asks for: "debug", "information", "warning", "error" or "critical".
/// Silent for anything else.
Common::TraceLevel Logging_GetRequestedLevel();

/// Lets calls of `level` and above through until the returned handle, never 0, is given back.
std::uint32_t Logging_Initialize(Common::TraceLevel level);
/// False when the handle is not the current one.
bool Logging_Deinitialize(std::uint32_t handle);

Common::TraceLogic& Logging_GetTracer();

namespace Logging {

/// While it lives, each error that the log traces is shown as `line` shows it: the line of the run
/// that it guards. The log is the one thing that shows texts of a run that cannot be handed the
/// run's line, since it traces what any layer below, and any thread of the run, meets. A guard of
/// a nested run, such as a line of a batch, shows the log's errors by that line while it lives,
/// and gives the line around it back when it ends; none shows them by no line's secrets.
class TracedAs {
public:
  explicit TracedAs(std::shared_ptr<const Common::ShownLine> line);
  TracedAs(const TracedAs&) = delete;
  TracedAs& operator=(const TracedAs&) = delete;
  ~TracedAs();

private:
  std::shared_ptr<const Common::ShownLine> Before;
};

}  // namespace Logging
