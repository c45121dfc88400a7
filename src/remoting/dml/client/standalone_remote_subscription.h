#pragma once

#include <cstdint>
#include <memory>

#include "remoting/dml/subscription.h"
#include "requests/access/access_point.h"

namespace Dml::Client {

/// A dynamic view that the service keeps under a number of its own. Each read is one call.
class StandaloneRemoteSubscription final : public Subscription {
public:
  StandaloneRemoteSubscription(std::shared_ptr<Binding::AccessPoint> accessPoint,
                               std::uint32_t viewId)
    : Connection(std::move(accessPoint)), ViewId(viewId) {}
  ~StandaloneRemoteSubscription() override;

  Async::JobPtr Read(SubscriptionReader& reader, Async::ActionHandler& handler) override;

private:
  const std::shared_ptr<Binding::AccessPoint> Connection;
  const std::uint32_t ViewId;
};

}  // namespace Dml::Client
