#include "enterprise/common/dml/client/remote_channel.h"

#include "enterprise/common/dml/client/clean_up.h"
#include "enterprise/common/dml/errors.h"

namespace Dml::Client {

RemoteChannel::~RemoteChannel() {
  Cache->Fail(ViewClosedError());
  RemoveInterestQuietly(Topic, Connection);
}

Async::JobPtr RemoteChannel::Read(SubscriptionReader& reader, Async::ActionHandler& handler) {
  const auto remove = [topic = Topic, accessPoint = WeakAccessPoint(Connection)] {
    RemoveInterestQuietly(topic, accessPoint);
  };
  return Cache->CheckOut(reader, handler, remove);
}

}  // namespace Dml::Client
