#include "remoting/connection/keep_alive.h"

#include <algorithm>

#include "messages/ipc.h"
#include "requests/wire/errors.h"

namespace Ipc {

Deadline KeepAlive::Check(Channel& channel, Clock::time_point now) {
  const Clock::time_point lastSign = channel.GetLastSignOfLife();
  if (PingTime && lastSign > *PingTime)
    PingTime.reset();

  if (!PingTime) {
    if (now < lastSign + Times.Silence)
      return lastSign + Times.Silence;
    channel.Send(EncodeFrame(FrameType::Ping, NoCall));
    PingTime = now;
  }

  if (now >= *PingTime + Times.Answer)
    throw Error(Code::PeerSilent, Msg::IpcPeerSilent);
  // A sign that is not a whole frame does not end the wait, and must not be noticed late.
  return std::min(*PingTime + Times.Answer, now + Times.Silence);
}

Clock::time_point KeepAlive::GetFirstPingTime(const Channel& channel) const {
  const Clock::time_point lastSign = channel.GetLastSignOfLife();
  if (PingTime && lastSign <= *PingTime)
    return Clock::time_point::min();
  return lastSign + Times.Silence;
}

}  // namespace Ipc
