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
  static const SignalState& Get() {
    static const SignalState state;
    return state;
  }

  Bell Pressed;
  std::string LastWords = Common::Utf16ToUtf8(Messages::GetText(Msg::InterruptNotAnswered));
};

void OnInterrupt(int) {
  const int savedErrno = errno;
  alarm(GraceSeconds);
  SignalState::Get().Pressed.Ring();
  errno = savedErrno;
}

void OnGraceOver(int) {
  const std::string& text = SignalState::Get().LastWords;
  std::ignore = write(STDERR_FILENO, text.data(), text.size());
  _exit(InterruptedStatus);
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
  sigaction(SIGINT, nullptr, &OuterInterrupt);
  sigaction(SIGALRM, nullptr, &OuterAlarm);
  // A shell has its background jobs ignore the Ctrl-C that is meant for others.
  if (OuterInterrupt.sa_handler == SIG_IGN)
    return;
  HandleOnce(SIGALRM, OnGraceOver);
  HandleOnce(SIGINT, OnInterrupt);
}

InterruptGuard::~InterruptGuard() {
  sigaction(SIGINT, &OuterInterrupt, nullptr);
  alarm(0);
  sigaction(SIGALRM, &OuterAlarm, nullptr);
  if (TakeInterrupt())
    std::raise(SIGINT);
}

int InterruptGuard::GetDescriptor() const {
  return SignalState::Get().Pressed.GetDescriptor();
}

bool InterruptGuard::TakeInterrupt() const {
  return SignalState::Get().Pressed.TakeRing();
}

}  // namespace Host
