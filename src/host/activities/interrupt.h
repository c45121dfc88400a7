#pragma once

#include <csignal>
#include <iterator>

#include "base/common/error.h"
#include "base/workers/interruption.h"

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
  /// No command has dealt with it, as one does that has the service stop its activity: once the
  /// report is out, the signal ends the program itself, as it would end one without a handler, so
  /// that a shell knows that it has. A command that deals with it ends the program with
  /// StatusOfSignal.
  bool Unhandled = false;
};

/// While it lives, the interrupt signals do not end the process at once, so that the command that
/// it guards can end first, and have a service stop its work: each wait of the command's thread on
/// a service ends at an interrupt (Workers::Interruption), unless a Grace lets it run on. Should
/// the command not end within a few seconds even so, or a second interrupt come, the process ends.
/// Until an interrupt has come, SIGALRM keeps the action that it had.
/// A signal that the process ignored, as a shell has its background jobs ignore Ctrl-C, stays
/// ignored. For the command's thread; guards nest, as commands that run commands do.
class InterruptGuard {
public:
  /// From now on, the end of the outermost guard settles how the process ends: once the command's
  /// outcome is known, an interrupt that comes on the way out no longer ends the process by its
  /// signal, which would tell a shell that finished work was cut short. A second one still does,
  /// should the way out not end. For the program itself, before its command: a guard that ends by
  /// an exception settles nothing.
  static void SettleOutcomeAtLastEnd();

  InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
  /// An interrupt that nobody has taken has its usual effect now.
  ~InterruptGuard();

  /// The signal that has come, or 0 when none has. If one has, the caller must go on to throw
  /// Interrupted.
  int TakeInterrupt() const;

  /// If an interrupt has come and nobody has taken it, throws Interrupted: work that is yet to
  /// begin, such as the next command of a batch, does not.
  static void EndIfInterrupted();
  /// Takes the interrupt that has come, if any, for whoever deals with it and goes on, as the
  /// console does with Ctrl-C that comes once a command has ended: whichever guard's handler took
  /// it, the process is no longer to end for it a few seconds on. Returns its signal, or 0.
  static int TakeAndGoOn();
  /// Once the guarded work has come to `outcome`: if an interrupt has come and nobody has taken it,
  /// throws Interrupted, unless the work has said that it is done whole
  /// (Workers::Interruption::IsWorkDone), as once a new file has taken the old one's place: then
  /// `outcome` stands, a success, or a failure of what was left to do, which ran on as under a
  /// grace. Before that, a failure may be the interrupt's own doing, and a success may have been
  /// cut short unawares. Where the outcome stands, under an outer guard, as for a command of a
  /// batch, the interrupt is left standing for the outer one, so that the batch ends before its
  /// next command; otherwise it is over.
  void EndIfInterrupted(const Common::Error& outcome) const;

private:
  struct sigaction OuterActions[std::size(InterruptSignals)] = {};
  struct sigaction OuterAlarm = {};
  const Workers::Interruption::Watched Waits;
  /// Another guard of this thread lives, around this one.
  const bool Nested;
  /// Whether the work around this one was done, which it is again once this one ends.
  const bool OuterWorkDone;
  /// Those on their way when it began: more at its end mean that it ends by an exception.
  const int Exceptions;
  /// An interrupt came, and the work was done whole: it is the outer guard's.
  mutable bool LeftStanding = false;
};

/// While it lives, the interrupt signals have their usual effect again, as outside any command,
/// and one that has come and not been taken has it at once. For a prompt between commands.
class InterruptsUnguarded {
public:
  InterruptsUnguarded();
  InterruptsUnguarded(const InterruptsUnguarded&) = delete;
  InterruptsUnguarded& operator=(const InterruptsUnguarded&) = delete;
  ~InterruptsUnguarded();

private:
  struct sigaction GuardActions[std::size(InterruptSignals)] = {};
};

}  // namespace Host
