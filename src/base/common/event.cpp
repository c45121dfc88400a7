/*
 * Set hands the signal to the waiters queued in Waiters by writing their own flags, so a woken
 * thread tests its flag and not Signalled. One mutex guards both Signalled and Waiters.
 */
#include "base/common/event.h"

#include "base/common/safe_assert.h"

namespace Common {

Event::~Event() {
  const std::lock_guard lock(Mutex);
  SAFE_ASSERT(Waiters.empty() || !"Destroying Event which is being Wait()'ed for");
}

void Event::Set() {
  const std::lock_guard lock(Mutex);
  Signalled = true;
  for (; Signalled && !Waiters.empty(); Waiters.pop_front()) {
    *Waiters.front() = true;
    Signalled = Mode == ResetMode::Manual;
  }
  // Notified under the lock, so that no released waiter can return, and perhaps destroy the event,
  // before Set is done with Changed.
  Changed.notify_all();
}

void Event::Reset() {
  const std::lock_guard lock(Mutex);
  Signalled = false;
}

bool Event::WaitFor(std::optional<std::chrono::milliseconds> limit) {
  std::unique_lock lock(Mutex);
  if (Signalled) {
    Signalled = Mode == ResetMode::Manual;
    return true;
  }

  bool released = false;
  const auto isReleased = [&] { return released; };
  Waiters.push_back(&released);
  if (limit)
    Changed.wait_for(lock, *limit, isReleased);
  else
    Changed.wait(lock, isReleased);
  Waiters.remove(&released);
  return released;
}

}  // namespace Common
