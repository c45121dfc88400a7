/*
 * Turns a failed assertion into the actions chosen by the environment. The settings are read once,
 * at the first failure, and kept for the life of the process. The message is reported first, then
 * the stack, and only then may the process trap or abort, so both reports are out before it can
 * stop.
 */
#include "base/common/safe_assert.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/common/stack_walk.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"

namespace Common {
namespace {

enum Action : unsigned long {
  Break = 0x01,
  Debug = 0x02,
  Log = 0x04,
  Event = 0x08,
  MessageBox = 0x10,
  Abort = 0x20,
  Stack = 0x40,
  SwitchedOff = ~0UL,
};

constexpr std::pair<std::string_view, Action> ActionWords[] = {
    {"break", Break},       {"debug", Debug}, {"log", Log},     {"event", Event},
    {"msgbox", MessageBox}, {"abort", Abort}, {"stack", Stack},
};

constexpr std::size_t MaxSettingLength = 127;
constexpr std::size_t MessageSize = 540;
constexpr unsigned MaxFrames = 32;
// Frames 0 and 1 are WalkStack and OnSafeAssertFailed, so the list starts at the code that
// asserted and holds at most 30 of the 32 frames.
constexpr unsigned OwnFrames = 2;

unsigned long ParseActions(const std::string& setting) {
  const bool prefixed = setting.find("0x") != setting.npos || setting.find("0X") != setting.npos;
  char* end = nullptr;
  const unsigned long bits = std::strtol(setting.c_str() + (prefixed ? 2 : 0), &end, 16);
  // "0x24" reads as Log and Abort. "abort" stops the number at 'o', after "ab", so it is read as a
  // word below. "0" also gets there, is no known word and switches assertions off.
  if (bits != 0 && *end == '\0')
    return bits;

  unsigned long actions = 0;
  std::istringstream words(setting.substr(0, MaxSettingLength));
  for (std::string word; words >> word;) {
    const auto* known = std::ranges::find(ActionWords, word, [](auto& row) { return row.first; });
    // SwitchedOff has every bit set, so no later word can undo it.
    actions |= known != std::end(ActionWords) ? known->second : SwitchedOff;
  }
  return actions;
}

std::FILE* OpenLog() {
  const char* name = std::getenv("HALVANE_SAFE_ASSERT_LOGFILE");
  if (!name || name == std::string_view("stderr"))
    return stderr;
  // Appends, and 'e' keeps a program started by exec from inheriting the file; if it can't be
  // opened, stderr serves.
  std::FILE* file = name == std::string_view("stdout") ? stdout : std::fopen(name, "ae");
  return file ? file : stderr;
}

struct Settings {
  Settings() {
    const char* setting = std::getenv("HALVANE_SAFE_ASSERT");
    if (!setting || !*setting)
      return;
    Actions = ParseActions(setting);
    // SwitchedOff contains the Log bit too, so without the first test it would open a log that
    // nothing writes.
    if (Actions != SwitchedOff && (Actions & Log))
      LogTarget = OpenLog();
  }

  void Report(const std::string& text) const {
    if (Actions & Log) {
      std::fprintf(LogTarget, "%s\n", text.c_str());
      std::fflush(LogTarget);
    }
    if (Actions & Event)
      Trace(TraceLevel::Critical, Widen(text), AssertionCode);
  }

  unsigned long Actions = Debug | Log | Event | Stack;
  std::FILE* LogTarget = stderr;
};

}  // namespace

void OnSafeAssertFailed(const char* expression, const char* file, int line) noexcept {
  static const Settings settings;
  if (settings.Actions == SwitchedOff)
    return;

  char message[MessageSize];
  std::snprintf(message, sizeof message, "Assertion failed: %s, file %s, line %d", expression, file,
                line);
  settings.Report(message);

  if ((settings.Actions & Stack) && (settings.Actions & (Debug | Log | Event))) {
    std::string stack;
    WalkStack(MaxFrames, [&](unsigned frame, std::string_view text) {
      if (frame >= OwnFrames)
        stack.append(stack.empty() ? "" : "\n").append(text);
      return true;
    });
    settings.Report(stack);
  }

  // Without a debugger to catch it, SIGTRAP would by default kill the process.
  if ((settings.Actions & (Break | MessageBox)) && IsDebuggerAttached())
    std::raise(SIGTRAP);
  if (settings.Actions & Abort)
    std::abort();
}

bool IsDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  long tracer = 0;
  for (std::string word; status >> word;) {
    // The kernel writes 0 here when nothing traces the process.
    if (word == "TracerPid:")
      return status >> tracer && tracer != 0;
  }
  return false;
}

}  // namespace Common
