#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "remoting/dml/client/channel_registry.h"
#include "remoting/dml/client/production_cycle.h"
#include "remoting/dml/subscription.h"
#include "requests/access/access_point.h"

namespace Dml::Client {

/// The one subscription that carries the changes of all dynamic views of a connection. From the
/// moment that it has subscribed, it keeps a read outstanding. Safe on any thread.
class RemoteSubscriptionDispatcher {
public:
  explicit RemoteSubscriptionDispatcher(std::shared_ptr<Binding::AccessPoint> accessPoint)
    : Connection(std::move(accessPoint)) {}

  /// Fails the channels with Code::ViewClosed, and unsubscribes. A channel's handler may do this.
  ~RemoteSubscriptionDispatcher();

  /// Blocks while it subscribes. A refusal is tried again by the next call; but once a read has
  /// failed, that failure is the answer for good.
  Common::Error EnsureSubscribed();

  std::uint32_t GetSubscriberId() const;

  /// The channel of an interest that the service has added. It does not keep the dispatcher alive.
  std::unique_ptr<Subscription> OpenChannel(std::uint32_t interestId);

private:
  const std::shared_ptr<Binding::AccessPoint> Connection;
  /// Shared with the cycle.
  const std::shared_ptr<ChannelRegistry> Channels = std::make_shared<ChannelRegistry>();

  mutable std::mutex Mutex;
  std::uint32_t SubscriberId = 0;
  /// Null until subscribed.
  std::shared_ptr<ProductionCycle> Cycle;
};

}  // namespace Dml::Client
