/*
 * Lets a program react to an interrupt in its own time, but not without limit. The first signal
 * rings a bell that the main code can wait on and starts an alarm; if the guard still stands when
 * that goes off, the process prints a last message and exits. The guard installs the handlers and
 * puts the earlier ones back.
 */
#include "platform/host/activities/interrupt.h"

#include <cerrno>
#include <string>
#include <tuple>

#include <unistd.h>

#include "core/common/text_conversion.h"
#include "messages/host.h"
#include "platform/host/activities/bell.h"

namespace Host {
namespace {

constexpr unsigned GraceSeconds = 5;

/// All that the signal handlers use. It is made before they are installed.
struct SignalState {
  static SignalState& Get() {
    static SignalState state;
    return state;
  }

  Bell Pressed;
  // Converted beforehand, because a signal handler must not allocate memory.
  std::string LastWords = Common::Utf16ToUtf8(Messages::GetText(Msg::InterruptNotAnswered));
  /// The signal that rang the bell last.
  volatile std::sig_atomic_t Received = 0;
};

void OnInterrupt(int signal) {
  const int savedErrno = errno;
  // A second interrupt, of any of the signals, ends the process at once.
  for (const int other : InterruptSignals) {
    struct sigaction action = {};
    // Only signals still handled here are reset, so those that were ignored stay ignored.
    if (sigaction(other, nullptr, &action) == 0 && action.sa_handler == OnInterrupt) {
      action.sa_handler = SIG_DFL;
      sigaction(other, &action, nullptr);
    }
  }
  SignalState& state = SignalState::Get();
  // Stored before the ring, so that whoever takes the ring finds the signal.
  state.Received = signal;
  alarm(GraceSeconds);
  state.Pressed.Ring();
  errno = savedErrno;
}

void OnGraceOver(int) {
  const SignalState& state = SignalState::Get();
  // Only write and _exit are used, as both may be called in a signal handler.
  std::ignore = write(STDERR_FILENO, state.LastWords.data(), state.LastWords.size());
  _exit(StatusOfSignal(state.Received));
}

void HandleOnce(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(signal, &action, nullptr);
}

}  // namespace

InterruptGuard::InterruptGuard() {
  SignalState::Get();
  sigaction(SIGALRM, nullptr, &OuterAlarm);
  // Installed before the interrupt handlers, since they start the alarm, whose default action
  // would end the process without the message.
  HandleOnce(SIGALRM, OnGraceOver);
  for (std::size_t index = 0; index < std::size(InterruptSignals); ++index) {
    sigaction(InterruptSignals[index], nullptr, &OuterActions[index]);
    if (OuterActions[index].sa_handler != SIG_IGN)
      HandleOnce(InterruptSignals[index], OnInterrupt);
  }
}

InterruptGuard::~InterruptGuard() {
  for (std::size_t index = 0; index < std::size(InterruptSignals); ++index)
    sigaction(InterruptSignals[index], &OuterActions[index], nullptr);
  alarm(0);
  sigaction(SIGALRM, &OuterAlarm, nullptr);
  // An interrupt that nobody took is raised again, now that the outer handlers are back to receive
  // it.
  if (const int signal = TakeInterrupt())
    std::raise(signal);
}

int InterruptGuard::GetDescriptor() const {
  return SignalState::Get().Pressed.GetDescriptor();
}

int InterruptGuard::TakeInterrupt() const {
  const SignalState& state = SignalState::Get();
  return state.Pressed.TakeRing() ? state.Received : 0;
}

}  // namespace Host
