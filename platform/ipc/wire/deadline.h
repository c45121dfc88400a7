#pragma once

#include <chrono>
#include <span>

#include <poll.h>

namespace Ipc {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline constexpr Deadline Never = Deadline::max();

/// Waits until one of the descriptors is ready. Returns false if the deadline came first.
/// Signals do not end the wait.
bool WaitUntilReady(std::span<pollfd> descriptors, Deadline deadline);
bool WaitUntilReady(int descriptor, short events, Deadline deadline);

}  // namespace Ipc
