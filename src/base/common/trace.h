#pragma once

#include <cstdint>
#include <string_view>

#include "base/common/error.h"

// Diagnostics. Nothing here throws or shows anything by itself: calls go to the registered sinks.
// Never trace a secret; mask it first. A text that the client writes quotes each value of the
// command's line by its shown form (Common::ShownValue), and is traced as it stands; only a text
// that a service sent is searched for what the line keeps back (TraceSent).

namespace Common {

enum class TraceLevel : std::int32_t {
  Debug = 1,
  Information = 2,
  Warning = 3,
  Error = 4,
  Critical = 5,
  Silent = 6,  ///< As a threshold, it lets nothing pass.
};

/// A sink of trace calls. It may be called on any thread, and must not throw.
class TraceLogic {
public:
  virtual ~TraceLogic() = default;

  /// `code` has the facility in its high half; 0 when the text has no code.
  virtual void Trace(TraceLevel level, ErrorCode code, std::u16string_view text) = 0;
  /// A text that a service sent. A sink that shows texts by the run's line searches it, as it
  /// searches an error that a service sent; to the others it is a text like any.
  virtual void TraceSent(TraceLevel level, ErrorCode code, std::u16string_view text) {
    Trace(level, code, text);
  }
  virtual void TraceError(TraceLevel level, const Error& error) = 0;

  /// True if the sink filters by itself, and so wants the calls below the threshold too.
  virtual bool ReceivesAllLevels() const { return false; }
  /// False if the sink would drop a call of this level anyway.
  virtual bool Keeps(TraceLevel /*level*/) const { return true; }
};

/// Calls below the threshold reach only sinks that receive all levels. It starts at Information.
void SetTraceThreshold(TraceLevel level);

/// A sink is held once, however often it is registered, and must be unregistered before it dies.
void RegisterTraceLogic(TraceLogic& sink);
void UnregisterTraceLogic(TraceLogic& sink);

/// Whether anyone listens at this level. Ask before building a text that costs, such as a dump.
bool IsTraced(TraceLevel level);

/// A text of the client's own, which quotes what it quotes of the line by its shown form.
void Trace(TraceLevel level, std::u16string_view text, ErrorCode code = 0);
/// A text that a service sent, such as a version that it reports.
void TraceSent(TraceLevel level, std::u16string_view text, ErrorCode code = 0);
void TraceError(TraceLevel level, const Error& error);

}  // namespace Common
