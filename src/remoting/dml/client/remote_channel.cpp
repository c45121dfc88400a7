/*
 * Ties a channel's reads and its end to the cache it shares and to its interest on the service.
 */
#include "remoting/dml/client/remote_channel.h"

#include "remoting/dml/client/clean_up.h"
#include "remoting/dml/errors.h"

namespace Dml::Client {

RemoteChannel::~RemoteChannel() {
  // Fails a waiting read before the interest is removed.
  Cache->Fail(ViewClosedError());
  RemoveInterestQuietly(Topic, Connection);
}

Async::JobPtr RemoteChannel::Read(SubscriptionReader& reader, Async::ActionHandler& handler) {
  // Captures copies and not `this`, since a read may fail after its channel is gone.
  const auto remove = [topic = Topic, accessPoint = WeakAccessPoint(Connection)] {
    RemoveInterestQuietly(topic, accessPoint);
  };
  return Cache->CheckOut(reader, handler, remove);
}

}  // namespace Dml::Client
