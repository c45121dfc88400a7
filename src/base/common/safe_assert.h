#pragma once

/// Reports a broken expectation of our own code, in every build, and by default goes on: the code
/// behind it must cope. It is no check of outside input.
///
/// HALVANE_SAFE_ASSERT chooses the actions, as words ("log", "event", "stack", "debug", "break",
/// "msgbox", "abort"; any other word switches assertions off) or as their bits in hexadecimal.
/// HALVANE_SAFE_ASSERT_LOGFILE ("stdout", "stderr" or a path) is where "log" writes.
#define SAFE_ASSERT(condition) \
  ((condition) ? void() : ::Common::OnSafeAssertFailed(#condition, __FILE__, __LINE__))

namespace Common {

void OnSafeAssertFailed(const char* expression, const char* file, int line) noexcept;

bool IsDebuggerAttached();

}  // namespace Common
