/*
 * Both WaitUntilReady forms end in Poll, which repeats the system call until a descriptor is ready
 * or the deadline passes. On a thread that has an interrupt descriptor, that descriptor joins the
 * polled set, and its readiness turns the wait into an exception.
 */
#include "requests/wire/deadline.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "base/workers/interruption.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

int MillisecondsUntil(Deadline deadline) {
  const auto now = Clock::now();
  if (deadline <= now)
    return 0;
  // Rounded up: 0.4 ms left waits 1 ms, where rounding down would give 0 and keep Poll spinning
  // until the deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  return static_cast<int>(std::min<std::int64_t>(left, INT_MAX));
}

bool Poll(std::span<pollfd> descriptors, Deadline deadline) {
  // Polls at least once, so a deadline already past still finds a descriptor that is ready.
  do {
    const int ready = poll(descriptors.data(), descriptors.size(), MillisecondsUntil(deadline));
    if (ready > 0)
      return true;
    if (ready < 0 && errno != EINTR)
      throw SocketError(errno);
  } while (Clock::now() < deadline);
  return false;
}

}  // namespace

bool WaitUntilReady(std::span<pollfd> descriptors, Deadline deadline) {
  const int interrupt = Workers::Interruption::Watched::GetWaitDescriptor();
  if (interrupt < 0)
    return Poll(descriptors, deadline);
  std::vector<pollfd> watched(descriptors.begin(), descriptors.end());
  watched.push_back({.fd = interrupt, .events = POLLIN, .revents = 0});
  const bool ready = Poll(watched, deadline);
  // The interrupt wins even if another descriptor is ready too; the caller's revents are then left
  // unwritten.
  if (watched.back().revents != 0)
    throw InterruptedCall();
  std::ranges::copy(std::span(watched).first(descriptors.size()), descriptors.begin());
  return ready;
}

bool WaitUntilReady(int descriptor, short events, Deadline deadline) {
  pollfd entry{.fd = descriptor, .events = events, .revents = 0};
  return WaitUntilReady({&entry, 1}, deadline);
}

bool IsInterrupted() {
  return Workers::Interruption::Watched::GetWaitDescriptor() >= 0 &&
         Workers::Interruption::GetSignal() != 0;
}

void ThrowIfInterrupted() {
  if (IsInterrupted())
    throw InterruptedCall();
}

}  // namespace Ipc
