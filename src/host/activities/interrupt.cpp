#include "host/activities/interrupt.h"

#include <atomic>
#include <cerrno>
#include <exception>
#include <string>
#include <tuple>

#include <unistd.h>

#include "base/common/text_conversion.h"
#include "files/file/unix/removed_on_signal.h"
#include "host/console/input_stream.h"
#include "host/error_codes.h"
#include "messages/host.h"
#include "requests/wire/errors.h"

namespace Host {
namespace {

namespace Interruption = Workers::Interruption;

/// The calls of a command end within the interrupt's grace, after which the command has this long
/// to end before the process does.
constexpr unsigned LastResortSeconds = 2 * Interruption::GraceTime.count();

/// All that the signal handlers use. It is made before they are installed.
struct SignalState {
  static SignalState& Get() {
    static SignalState state;
    return state;
  }

  std::string LastWords = Common::Utf16ToUtf8(Messages::GetText(Msg::InterruptNotAnswered));
  /// The signal that came last.
  volatile std::sig_atomic_t Received = 0;
};

/// Ends the process by the signal, as it would end without a handler, with the terminal as it was
/// before a console edited it and no file half-written.
void OnSecondInterrupt(int signal) {
  PutTerminalBack();
  FileSystem::RemoveGuardedFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnGraceOver(int);

void HandleOnce(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(signal, &action, nullptr);
}

void OnInterrupt(int signal) {
  const int savedErrno = errno;
  // A second interrupt, of any of the signals, ends the process at once.
  for (const int other : InterruptSignals) {
    struct sigaction action = {};
    if (sigaction(other, nullptr, &action) == 0 &&
        (action.sa_handler == OnInterrupt || other == signal)) {
      action.sa_handler = OnSecondInterrupt;
      sigaction(other, &action, nullptr);
    }
  }
  SignalState::Get().Received = signal;
  // Only now: a SIGALRM that comes before has its usual effect, as it has at a prompt.
  HandleOnce(SIGALRM, OnGraceOver);
  alarm(LastResortSeconds);
  Interruption::Raise(signal);
  errno = savedErrno;
}

/// Once the outcome is settled: the first of these signals is passed over, and the next one has
/// its usual effect.
void OnLateInterrupt(int) {
  for (const int other : InterruptSignals) {
    struct sigaction action = {};
    if (sigaction(other, nullptr, &action) == 0 && action.sa_handler == OnLateInterrupt) {
      action.sa_handler = SIG_DFL;
      sigaction(other, &action, nullptr);
    }
  }
}

/// Whether the end of the outermost guard settles the process's outcome.
std::atomic<bool> SettlesAtLastEnd = false;

void OnGraceOver(int) {
  const SignalState& state = SignalState::Get();
  PutTerminalBack();
  FileSystem::RemoveGuardedFiles();
  std::ignore = write(STDERR_FILENO, state.LastWords.data(), state.LastWords.size());
  _exit(StatusOfSignal(state.Received));
}

/// The guards that live on this thread.
thread_local unsigned GuardDepth = 0;

}  // namespace

void InterruptGuard::SettleOutcomeAtLastEnd() {
  SettlesAtLastEnd = true;
}

InterruptGuard::InterruptGuard()
  : Nested(GuardDepth++ > 0),
    OuterWorkDone(Interruption::SetWorkDone(false)),
    Exceptions(std::uncaught_exceptions()) {
  SignalState::Get();
  Interruption::GetDescriptor();
  sigaction(SIGALRM, nullptr, &OuterAlarm);
  for (std::size_t index = 0; index < std::size(InterruptSignals); ++index) {
    sigaction(InterruptSignals[index], nullptr, &OuterActions[index]);
    if (OuterActions[index].sa_handler != SIG_IGN)
      HandleOnce(InterruptSignals[index], OnInterrupt);
  }
}

InterruptGuard::~InterruptGuard() {
  // The handlers that pass a signal over take the place of the usual actions before this guard's
  // own handlers go, so that no moment is left between them in which a signal ends the process.
  const bool settles = !Nested && SettlesAtLastEnd && std::uncaught_exceptions() == Exceptions;
  for (std::size_t index = 0; index < std::size(InterruptSignals); ++index) {
    if (settles && OuterActions[index].sa_handler == SIG_DFL)
      HandleOnce(InterruptSignals[index], OnLateInterrupt);
    else
      sigaction(InterruptSignals[index], &OuterActions[index], nullptr);
  }
  alarm(0);
  sigaction(SIGALRM, &OuterAlarm, nullptr);
  --GuardDepth;
  // Left after the work was done, it stands for the outer guard as it is, without a handler of its
  // own having been run: the outer work is done so far, and only what it begins next is to end.
  const bool left = LeftStanding && Interruption::GetSignal() != 0;
  Interruption::SetWorkDone(OuterWorkDone || left);
  if (left)
    return;
  // One that came after the outcome was told, as the guard was ending, is passed over too.
  if (const int signal = TakeInterrupt(); signal != 0 && !settles)
    std::raise(signal);
}

InterruptsUnguarded::InterruptsUnguarded() {
  for (std::size_t index = 0; index < std::size(InterruptSignals); ++index) {
    sigaction(InterruptSignals[index], nullptr, &GuardActions[index]);
    if (GuardActions[index].sa_handler != SIG_IGN)
      std::signal(InterruptSignals[index], SIG_DFL);
  }
  if (const int signal = Interruption::Take())
    std::raise(signal);
}

InterruptsUnguarded::~InterruptsUnguarded() {
  for (std::size_t index = 0; index < std::size(InterruptSignals); ++index)
    sigaction(InterruptSignals[index], &GuardActions[index], nullptr);
}

int InterruptGuard::TakeInterrupt() const {
  return Interruption::Take();
}

int InterruptGuard::TakeAndGoOn() {
  const int signal = Interruption::Take();
  // The handler that took it has had the last resort set, which only the end of the guard whose
  // work it interrupted would have called off.
  if (signal != 0)
    alarm(0);
  return signal;
}

void InterruptGuard::EndIfInterrupted() {
  if (const int signal = Interruption::Take())
    throw Interrupted{.Report = Common::Error(Code::Interrupted, Msg::CommandInterrupted),
                      .Signal = signal,
                      .Unhandled = true};
}

void InterruptGuard::EndIfInterrupted(const Common::Error& outcome) const {
  // What is left after work done runs on as under a grace, so that a failure of it is told as it
  // is, as of a backup made that could not be told.
  if (Interruption::IsWorkDone()) {
    if (Nested)
      LeftStanding = Interruption::GetSignal() != 0;
    else
      TakeInterrupt();
    return;
  }
  const int signal = TakeInterrupt();
  if (signal == 0)
    return;
  // Whether a service had yet to answer, so that what it was asked may still be done.
  const bool unanswered = static_cast<bool>(outcome.Find(Ipc::Code::Interrupted));
  Common::Error report(Code::Interrupted,
                       unanswered ? Msg::InterruptedUnanswered : Msg::CommandInterrupted);
  throw Interrupted{
      .Report = outcome ? report.SetNested(outcome) : report, .Signal = signal, .Unhandled = true};
}

}  // namespace Host
