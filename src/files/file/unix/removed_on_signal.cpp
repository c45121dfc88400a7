#include "files/file/unix/removed_on_signal.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <unistd.h>

#include "files/file/unix/leaving_signals.h"

namespace FileSystem {
namespace {

/// Those by which others end the process. One that stops it leaves the file for when it goes on.
bool IsEnding(int signal) {
  return IsLeavingSignal(signal) && DefaultActionOf(signal) == DefaultAction::Ends;
}

enum SlotState : int { Free, Taken, Armed };

/// A path that the handler reads as it stands: it allocates nothing and takes no lock.
struct Slot {
  std::atomic<int> State = Free;
  char Path[PATH_MAX] = {};
};

constexpr std::size_t SlotCount = 16;
constinit Slot Slots[SlotCount];

constinit std::mutex HandlerMutex;
/// The paths that are guarded; the handler is installed while there are any.
constinit int Guarded = 0;
constinit bool Installed[SignalLimit] = {};
struct sigaction Previous[SignalLimit];

void RemoveAndEnd(int signal) {
  const int savedErrno = errno;
  RemoveGuardedFiles();
  // The handler was for once: with the default action back, the signal is taken again as soon as
  // the handler returns, and ends the process as it would have.
  raise(signal);
  errno = savedErrno;
}

void Install() {
  struct sigaction ours = {};
  ours.sa_handler = RemoveAndEnd;
  ours.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&ours.sa_mask);
  for (int signal = 1; signal < SignalLimit; ++signal) {
    struct sigaction& previous = Previous[signal];
    Installed[signal] = IsEnding(signal) && sigaction(signal, nullptr, &previous) == 0 &&
                        !(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_DFL;
    if (Installed[signal])
      sigaction(signal, &ours, nullptr);
  }
}

/// Where another handler has taken a signal's place since, that one stays.
void Uninstall() {
  for (int signal = 1; signal < SignalLimit; ++signal) {
    struct sigaction current = {};
    if (Installed[signal] && sigaction(signal, nullptr, &current) == 0 &&
        !(current.sa_flags & SA_SIGINFO) && current.sa_handler == RemoveAndEnd) {
      sigaction(signal, &Previous[signal], nullptr);
    }
    Installed[signal] = false;
  }
}

}  // namespace

void RemoveGuardedFiles() noexcept {
  for (Slot& slot : Slots) {
    if (slot.State.load(std::memory_order_acquire) == Armed)
      unlink(slot.Path);
  }
}

RemovedOnSignal::RemovedOnSignal(std::string_view path) {
  if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string_view::npos)
    return;
  for (std::size_t index = 0; index < SlotCount; ++index) {
    int expected = Free;
    if (Slots[index].State.compare_exchange_strong(expected, Taken)) {
      Slot = static_cast<int>(index);
      break;
    }
  }
  if (Slot < 0)
    return;
  char* const target = Slots[Slot].Path;
  std::memcpy(target, path.data(), path.size());
  target[path.size()] = '\0';
  Slots[Slot].State.store(Armed, std::memory_order_release);

  const std::lock_guard lock(HandlerMutex);
  if (Guarded++ == 0)
    Install();
}

RemovedOnSignal::~RemovedOnSignal() {
  if (Slot < 0)
    return;
  Slots[Slot].State.store(Free, std::memory_order_release);
  const std::lock_guard lock(HandlerMutex);
  if (--Guarded == 0)
    Uninstall();
}

}  // namespace FileSystem
