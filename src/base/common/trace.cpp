#include "base/common/trace.h"

#include <atomic>
#include <mutex>
#include <set>

#include "base/common/immortal.h"

namespace Common {
namespace {

constinit std::atomic<TraceLevel> Threshold = TraceLevel::Information;

struct Sinks {
  /// Recursive, since a sink may trip an assertion, which traces.
  std::recursive_mutex Mutex;
  std::set<TraceLogic*> Registered;
};

/// Never destroyed: static destructors trace, and unregister sinks.
Sinks& GetSinks() {
  static Immortal<Sinks> sinks;
  return *sinks;
}

template <typename Call>
void ForEachListener(TraceLevel level, Call call) {
  Sinks& sinks = GetSinks();
  const std::lock_guard lock(sinks.Mutex);
  for (TraceLogic* sink : sinks.Registered) {
    if (level >= Threshold || sink->ReceivesAllLevels())
      call(*sink);
  }
}

}  // namespace

void SetTraceThreshold(TraceLevel level) {
  Threshold = level;
}

void RegisterTraceLogic(TraceLogic& sink) {
  const std::lock_guard lock(GetSinks().Mutex);
  GetSinks().Registered.insert(&sink);
}

void UnregisterTraceLogic(TraceLogic& sink) {
  const std::lock_guard lock(GetSinks().Mutex);
  GetSinks().Registered.erase(&sink);
}

bool IsTraced(TraceLevel level) {
  bool kept = false;
  ForEachListener(level, [&](const TraceLogic& sink) { kept = kept || sink.Keeps(level); });
  return kept;
}

void Trace(TraceLevel level, std::u16string_view text, ErrorCode code) {
  ForEachListener(level, [&](TraceLogic& sink) { sink.Trace(level, code, text); });
}

void TraceError(TraceLevel level, const Error& error) {
  ForEachListener(level, [&](TraceLogic& sink) { sink.TraceError(level, error); });
}

}  // namespace Common
