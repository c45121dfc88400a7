#pragma once

#include <chrono>

// A service tells the times of what it does by its own clock, which may run behind the client's.

namespace CommandLine::Utils {

/// How far a service's clock may lag behind the client's before what it has just done seems to
/// have been done before the command asked for it: work that began, or a backup that was made,
/// earlier than the command's start by more than this is not the command's.
inline constexpr std::chrono::seconds ServiceClockAllowance = std::chrono::minutes(5);

}  // namespace CommandLine::Utils
