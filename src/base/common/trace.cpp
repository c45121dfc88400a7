#include "base/common/trace.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "base/common/immortal.h"

namespace Common {
namespace {

constinit std::atomic<TraceLevel> Threshold = TraceLevel::Information;

struct Sinks {
  /// Recursive, since a sink may trip an assertion, which traces.
  std::recursive_mutex Mutex;
  /// Each once, in the order registered. A program has two or three: a list, since a tree's code
  /// would be pages of the C++ library that every start touches for nothing else.
  std::vector<TraceLogic*> Registered;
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
  // By place, for a sink may register or unregister one while it traces.
  for (std::size_t at = 0; at < sinks.Registered.size(); ++at) {
    TraceLogic* sink = sinks.Registered[at];
    if (level >= Threshold || sink->ReceivesAllLevels())
      call(*sink);
  }
}

}  // namespace

void SetTraceThreshold(TraceLevel level) {
  Threshold = level;
}

void RegisterTraceLogic(TraceLogic& sink) {
  Sinks& sinks = GetSinks();
  const std::lock_guard lock(sinks.Mutex);
  if (std::find(sinks.Registered.begin(), sinks.Registered.end(), &sink) == sinks.Registered.end())
    sinks.Registered.push_back(&sink);
}

void UnregisterTraceLogic(TraceLogic& sink) {
  Sinks& sinks = GetSinks();
  const std::lock_guard lock(sinks.Mutex);
  std::erase(sinks.Registered, &sink);
}

bool IsTraced(TraceLevel level) {
  bool kept = false;
  ForEachListener(level, [&](const TraceLogic& sink) { kept = kept || sink.Keeps(level); });
  return kept;
}

void Trace(TraceLevel level, std::u16string_view text, ErrorCode code) {
  ForEachListener(level, [&](TraceLogic& sink) { sink.Trace(level, code, text); });
}

void TraceSent(TraceLevel level, std::u16string_view text, ErrorCode code) {
  ForEachListener(level, [&](TraceLogic& sink) { sink.TraceSent(level, code, text); });
}

void TraceError(TraceLevel level, const Error& error) {
  ForEachListener(level, [&](TraceLogic& sink) { sink.TraceError(level, error); });
}

}  // namespace Common
