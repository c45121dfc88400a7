/*
 * Waits in poll until a descriptor is ready or the deadline passes, working out the time left anew
 * for each round. A deadline already past still gets one poll that does not block.
 */
#include "platform/ipc/wire/deadline.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/ipc/wire/errors.h"

namespace Ipc {
namespace {

int MillisecondsUntil(Deadline deadline) {
  const auto now = Clock::now();
  if (deadline <= now)
    return 0;
  // Rounded up: 0.3 ms left gives 1, as 0 would have the caller spin until the deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  // A longer wait, such as for Never, is capped, and the caller's loop goes round again.
  return static_cast<int>(std::min<std::int64_t>(left, INT_MAX));
}

}  // namespace

bool WaitUntilReady(std::span<pollfd> descriptors, Deadline deadline) {
  do {
    const int ready = poll(descriptors.data(), descriptors.size(), MillisecondsUntil(deadline));
    if (ready > 0)
      return true;
    if (ready < 0 && errno != EINTR)
      throw SocketError(errno);
  } while (Clock::now() < deadline);
  return false;
}

bool WaitUntilReady(int descriptor, short events, Deadline deadline) {
  pollfd entry{.fd = descriptor, .events = events, .revents = 0};
  return WaitUntilReady({&entry, 1}, deadline);
}

}  // namespace Ipc
