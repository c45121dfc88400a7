#pragma once

#include <csignal>

#include "core/common/error.h"

namespace Host {

inline constexpr int InterruptedStatus = 128 + SIGINT;

/// Thrown after Ctrl-C. It is no Common::Error, so that it ends the whole program: no command takes
/// it for a failure that it may pass over, as a batch would.
struct Interrupted {
  Common::Error Report;
};

/// While it lives, Ctrl-C does not end the process at once, so that its owner can have a service
/// stop its work first. The owner has a few seconds for that, and a second Ctrl-C ends them. For
/// the command's thread.
class InterruptGuard {
public:
  InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  /// A Ctrl-C that nobody has taken has its usual effect now.
  ~InterruptGuard();

  /// Readable once Ctrl-C has been pressed.
  int GetDescriptor() const;
  /// Whether it has been pressed. If so, the caller must go on to throw Interrupted.
  bool TakeInterrupt() const;

private:
  struct sigaction OuterInterrupt = {};
  struct sigaction OuterAlarm = {};
};

}  // namespace Host
