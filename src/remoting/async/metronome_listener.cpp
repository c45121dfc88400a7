/*
 * Takes a listener from Idle through Working to Finished under one mutex, which the completing
 * thread shares with a thread blocked in Stop.
 */
#include "remoting/async/metronome_listener.h"

#include "base/common/safe_assert.h"

namespace Async {

bool MetronomeListener::Start(const Metronome& metronome) {
  std::unique_lock lock(Mutex);
  if (Current != State::Idle) {
    SAFE_ASSERT(!"Metronome logic broken.");
    return false;
  }
  Current = State::Working;
  lock.unlock();

  Control.Perform(metronome, *this);
  return true;
}

// Must not be called from OnBeat, since it would wait for the call it is in.
void MetronomeListener::Stop() {
  std::unique_lock lock(Mutex);
  if (Current != State::Working)
    return;
  lock.unlock();

  Control.Cancel();
  lock.lock();
  StateChanged.wait(lock, [this] { return Current == State::Finished; });
}

void MetronomeListener::Completed(const Common::Error& result) {
  try {
    if (!result)
      OnBeat();
  } catch (...) {
    // Without this, a throwing OnBeat would leave Stop waiting forever.
    MarkFinished();
    throw;
  }
  MarkFinished();
}

void MetronomeListener::MarkFinished() {
  // Notified under the lock, because a thread that returns from Stop may destroy the listener.
  const std::lock_guard lock(Mutex);
  Current = State::Finished;
  StateChanged.notify_all();
}

}  // namespace Async
