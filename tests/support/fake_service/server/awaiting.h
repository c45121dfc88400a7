#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Fake {

/// How long a test waits for the program to get here before it calls it a hang: only a hang, as
/// tests/support/patience.h says, which the fake service, a part of the sample service too, cannot
/// include.
inline constexpr std::chrono::minutes Patience{5};

/// Says how to tell that every client whose work the service's waits await has ended, so that what
/// they await can no longer come: a test that starts programs gives the question, and an empty one
/// takes it back. Without it a wait ends only when what it awaits comes, or after Patience.
void SetClientsEnded(std::function<bool()> ended);

/// Whether the clients have ended, by the question given; false without one.
bool ClientsHaveEnded();

/// What a test's wait throws when what it awaited never came: a std::runtime_error, which the
/// test's report shows, with `what` and whether the clients had ended by then or the wait ran out
/// of patience.
[[noreturn]] void ThrowNeverCame(const std::string& what);

/// Waits on `changed` under `lock` until `done` holds, and returns true; or returns false after
/// Patience, or once the clients have ended and what they sent before has had its time to be taken
/// in, which even a machine at a load of sixty gives it within moments.
template <typename Condition, typename Lock, typename Done>
bool Await(Condition& changed, Lock& lock, Done done) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds Look{20};
  constexpr std::chrono::seconds Lingering{30};
  const Clock::time_point deadline = Clock::now() + Patience;
  Clock::time_point lastAlive = Clock::now();
  while (!changed.wait_for(lock, Look, done)) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline)
      return false;
    if (!ClientsHaveEnded())
      lastAlive = now;
    else if (now - lastAlive >= Lingering)
      return false;
  }
  return true;
}

}  // namespace Fake
