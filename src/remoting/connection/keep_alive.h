#pragma once

#include <optional>

#include "requests/wire/channel.h"

namespace Ipc {

struct KeepAliveTimes {
  /// How long a peer may be silent before it is pinged.
  std::chrono::milliseconds Silence = std::chrono::seconds(15);
  /// How long it then has to show any sign of life.
  std::chrono::milliseconds Answer = std::chrono::seconds(30);
};

/// Tells a service that is busy with a long call from one that has died or frozen.
class KeepAlive {
public:
  explicit KeepAlive(KeepAliveTimes times) : Times(times) {}

  /// Pings when it is time, and returns when to check again. Throws Code::PeerSilent.
  ///
  /// The verdict counts from the ping, so our own process can be suspended without harm.
  Deadline Check(Channel& channel, Clock::time_point now);

  /// While no call is outstanding: when Check would first have to ping, if a call began now. Before
  /// that it has nothing to do. It is in the past while a Ping waits for its answer.
  Clock::time_point GetFirstPingTime(const Channel& channel) const;

private:
  const KeepAliveTimes Times;
  std::optional<Clock::time_point> PingTime;
};

}  // namespace Ipc
