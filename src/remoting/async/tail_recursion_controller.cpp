/*
 * Serves requests through a Pending flag that loops consume under the mutex. A request from the
 * processing thread leaves the flag to the loop below it on the stack, while the fork may offer it
 * to another thread.
 */
#include "remoting/async/tail_recursion_controller.h"

#include <utility>

#include "remoting/async/synchronization_fork.h"

namespace Async {

/// The fork that stands by during one call of `Process`.
class TailRecursionController::ProcessingDetachment final : public SynchronizationFork {
public:
  explicit ProcessingDetachment(TailRecursionController& controller)
    : SynchronizationFork([&controller] { return controller.TakePendingWork(); }),
      Controller(controller) {}

  ~ProcessingDetachment() {
    // Released before the base destructor waits for the listener, whose beat may need this mutex.
    const std::lock_guard lock(Controller.Mutex);
    if (Controller.CurrentDetachment == this)
      Controller.CurrentDetachment = nullptr;
  }

private:
  TailRecursionController& Controller;
};

bool TailRecursionController::RequestProcessing() {
  const auto keepAlive = GetKeepAlive();

  std::unique_lock lock(Mutex);
  Pending = true;
  ProcessingDetachment* detachment = std::exchange(CurrentDetachment, nullptr);
  const bool nested = ProcessingThread == std::this_thread::get_id();
  lock.unlock();

  if (!nested)
    RunLoop();
  else if (detachment)
    detachment->StartMetronome();
  return !nested;
}

void TailRecursionController::RunLoop() {
  for (;;) {
    // Made anew for each pass, because its metronome can start only once.
    ProcessingDetachment detachment(*this);
    if (!TryBegin(detachment))
      return;
    Process();
  }
}

bool TailRecursionController::TryBegin(ProcessingDetachment& detachment) {
  const std::lock_guard lock(Mutex);
  // Requests made before this point merge into one call of Process.
  if (std::exchange(Pending, false)) {
    ProcessingThread = std::this_thread::get_id();
    CurrentDetachment = &detachment;
    return true;
  }
  // After a handover this may name another thread, whose mark must stay.
  if (ProcessingThread == std::this_thread::get_id())
    ProcessingThread = {};
  return false;
}

Work TailRecursionController::TakePendingWork() {
  // Pending is only looked at here; whichever loop reaches TryBegin first takes it, and the other
  // finds nothing.
  if (const std::lock_guard lock(Mutex); !Pending)
    return nullptr;
  return [this, keepAlive = GetKeepAlive()] {
    RunLoop();
    return Common::Error();
  };
}

}  // namespace Async
