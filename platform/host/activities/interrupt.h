#pragma once

#include <csignal>
#include <iterator>

#include "core/common/error.h"

namespace Host {

/// The signals that end a command as Ctrl-C does: SIGINT itself, SIGTERM, by which the system and
/// other programs end one, and SIGHUP, by which a terminal that has gone does.
inline constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

/// The exit status of a program that a signal has ended.
constexpr int StatusOfSignal(int signal) {
  return 128 + signal;
}

/// Thrown after an interrupt signal. It is no Common::Error, so that it ends the whole program: no
/// command takes it for a failure that it may pass over, as a batch would.
struct Interrupted {
  Common::Error Report;
  /// One of InterruptSignals.
  int Signal;
};

/// While it lives, the interrupt signals do not end the process at once, so that its owner can have
/// a service stop its work first. The owner has a few seconds for that, and a second interrupt
/// ends them. A signal that the process ignored, as a shell has its background jobs ignore Ctrl-C,
/// stays ignored. For the command's thread.
class InterruptGuard {
public:
  InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  /// An interrupt that nobody has taken has its usual effect now.
  ~InterruptGuard();

  /// Readable once an interrupt signal has come.
  int GetDescriptor() const;
  /// The signal that has come, or 0 when none has. If one has, the caller must go on to throw
  /// Interrupted.
  int TakeInterrupt() const;

private:
  struct sigaction OuterActions[std::size(InterruptSignals)] = {};
  struct sigaction OuterAlarm = {};
};

}  // namespace Host
