#pragma once

#include <chrono>
#include <span>

#include <poll.h>

namespace Ipc {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline constexpr Deadline Never = Deadline::max();

/// Waits until one of the descriptors is ready. Returns false if the deadline came first.
/// Signals do not end the wait, but on a thread whose work an interrupt is to stop
/// (Workers::Interruption::Watched) an interrupt does: it throws Code::Interrupted.
bool WaitUntilReady(std::span<pollfd> descriptors, Deadline deadline);
bool WaitUntilReady(int descriptor, short events, Deadline deadline);

/// For a wait on no descriptor: whether an interrupt would end WaitUntilReady now.
bool IsInterrupted();
/// Throws Code::Interrupted if it would.
void ThrowIfInterrupted();

}  // namespace Ipc
