#include "base/logging/logger.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "base/common/characters.h"
#include "base/common/error_text.h"
#include "base/common/immortal.h"
#include "base/common/text_conversion.h"
#include "messages/core.h"

namespace {

using Common::TraceLevel;

struct LevelName {
  TraceLevel Level;
  std::string_view Keyword;
  Common::MessageId Text;
};

constexpr LevelName Levels[] = {
    {TraceLevel::Debug, "debug", Msg::LevelDebug},
    {TraceLevel::Information, "information", Msg::LevelInformation},
    {TraceLevel::Warning, "warning", Msg::LevelWarning},
    {TraceLevel::Error, "error", Msg::LevelError},
    {TraceLevel::Critical, "critical", Msg::LevelCritical},
};

constinit std::atomic<TraceLevel> LowestLevel = TraceLevel::Silent;
constinit std::atomic<std::uint32_t> LastHandle = 0;
constinit std::atomic<std::uint32_t> CurrentHandle = 0;

/// The line by which the log shows what it traces, which any thread may read while a run sets it.
class TracedLine {
public:
  std::shared_ptr<const Common::ShownLine> Get() const {
    const std::scoped_lock lock(Guard);
    return Line;
  }

  std::shared_ptr<const Common::ShownLine> Exchange(std::shared_ptr<const Common::ShownLine> line) {
    const std::scoped_lock lock(Guard);
    return std::exchange(Line, std::move(line));
  }

private:
  mutable std::mutex Guard;
  std::shared_ptr<const Common::ShownLine> Line;
};

TracedLine& GetTracedLine() {
  // Threads may trace while the process ends.
  static Common::Immortal<TracedLine> line;
  return *line;
}

std::u16string LabelOf(TraceLevel level) {
  for (const LevelName& name : Levels) {
    if (name.Level == level)
      return Messages::GetText(name.Text);
  }
  return {};
}

class Tracer final : public Common::TraceLogic {
public:
  bool Keeps(TraceLevel level) const override { return level >= LowestLevel; }

  /// The client's own text quotes each value of the command's line as the line shows it, such as
  /// the name of a file written: it is written as it stands, and searched for nothing.
  void Trace(TraceLevel level, Common::ErrorCode, std::u16string_view text) override {
    if (Keeps(level))
      Write(level, text);
  }

  /// A service's text may echo what the run's line keeps back, and is shown as that line shows a
  /// service's error.
  void TraceSent(TraceLevel level, Common::ErrorCode, std::u16string_view text) override {
    if (!Keeps(level))
      return;
    const std::shared_ptr<const Common::ShownLine> line = GetTracedLine().Get();
    Write(level, line ? line->ShowMessage(text) : std::u16string(text));
  }

  void TraceError(TraceLevel level, const Common::Error& error) override {
    if (!Keeps(level))
      return;
    const std::shared_ptr<const Common::ShownLine> line = GetTracedLine().Get();
    Write(level, Common::FormatErrorText(error, line ? *line : Common::ShownLine()));
  }

private:
  static void Write(TraceLevel level, std::u16string_view text) {
    std::u16string line = u'[' + LabelOf(level) + u"] ";
    // Traces quote what services send.
    for (const char16_t unit : text)
      line += Common::ControlsTerminal(unit) ? u'?' : unit;
    std::fputs(Common::Utf16ToUtf8(line + u'\n').c_str(), stderr);
  }
};

}  // namespace

TraceLevel Logging_GetRequestedLevel() {
  const char* keyword = std::getenv("HALVANE_TRACE");
  for (const LevelName& name : Levels) {
    if (keyword && keyword == name.Keyword)
      return name.Level;
  }
  return TraceLevel::Silent;
}

std::uint32_t Logging_Initialize(TraceLevel level) {
  LowestLevel = level;
  return CurrentHandle = ++LastHandle;
}

bool Logging_Deinitialize(std::uint32_t handle) {
  if (handle == 0 || !CurrentHandle.compare_exchange_strong(handle, 0))
    return false;
  LowestLevel = TraceLevel::Silent;
  return true;
}

Common::TraceLogic& Logging_GetTracer() {
  static Common::Immortal<Tracer> tracer;
  return *tracer;
}

namespace Logging {

TracedAs::TracedAs(std::shared_ptr<const Common::ShownLine> line)
  : Before(GetTracedLine().Exchange(std::move(line))) {}

TracedAs::~TracedAs() {
  GetTracedLine().Exchange(std::move(Before));
}

}  // namespace Logging
