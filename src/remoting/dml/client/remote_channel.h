#pragma once

#include <memory>

#include "remoting/dml/client/in_memory_update_cache.h"
#include "remoting/dml/subscription.h"
#include "requests/access/access_point.h"

namespace Dml::Client {

/// A dynamic view that is one interest of a subscription. A read makes no call: it takes what the
/// dispatcher has put into the cache.
class RemoteChannel final : public Subscription {
public:
  RemoteChannel(std::shared_ptr<Binding::AccessPoint> accessPoint, ViewManagement::TopicID topic,
                std::shared_ptr<InMemoryUpdateCache> cache)
    : Connection(std::move(accessPoint)), Topic(topic), Cache(std::move(cache)) {}

  /// A read that still waits fails with Code::ViewClosed.
  ~RemoteChannel() override;

  Async::JobPtr Read(SubscriptionReader& reader, Async::ActionHandler& handler) override;

private:
  const std::shared_ptr<Binding::AccessPoint> Connection;
  const ViewManagement::TopicID Topic;
  const std::shared_ptr<InMemoryUpdateCache> Cache;
};

}  // namespace Dml::Client
