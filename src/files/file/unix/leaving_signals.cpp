#include "files/file/unix/leaving_signals.h"

namespace FileSystem {

DefaultAction DefaultActionOf(int signal) {
  switch (signal) {
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return DefaultAction::Stops;
    case SIGCONT:
      return DefaultAction::Continues;
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return DefaultAction::Ignored;
    default:
      return DefaultAction::Ends;
  }
}

bool IsLeavingSignal(int signal) {
  if (signal <= 0 || signal >= SignalLimit)
    return false;
  // Those above the standard ones and below the first real-time one that the C library gives out.
  if (signal > SIGSYS && signal < SIGRTMIN)
    return false;
  switch (signal) {
    case SIGKILL:
    case SIGSTOP:
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGTRAP:
    case SIGSYS:
    case SIGABRT:
      return false;
    default:
      return DefaultActionOf(signal) == DefaultAction::Ends ||
             DefaultActionOf(signal) == DefaultAction::Stops;
  }
}

}  // namespace FileSystem
