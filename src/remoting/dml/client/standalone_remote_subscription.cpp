/*
 * Reads the changes of one view by a call for each read, and closes the view when a read fails or
 * the subscription is destroyed.
 */
#include "remoting/dml/client/standalone_remote_subscription.h"

#include "interfaces/dml_view.h"
#include "remoting/dml/client/async_request.h"
#include "remoting/dml/client/clean_up.h"
#include "remoting/dml/client/safe_invoke.h"

namespace Dml::Client {

using Common::Error;

StandaloneRemoteSubscription::~StandaloneRemoteSubscription() {
  CloseViewQuietly(ViewId, Connection);
}

Async::JobPtr StandaloneRemoteSubscription::Read(SubscriptionReader& reader,
                                                 Async::ActionHandler& handler) {
  // Shared, since the request fills it and `deliver` reads it after Read has returned.
  const auto updates = std::make_shared<ViewUpdates>();
  const auto deliver = [updates, &reader] {
    // Checked as a whole first, so a damaged reply delivers no change at all.
    const Error damage = CheckUpdates(*updates);
    if (!damage)
      SafeDeliverUpdates(*updates, reader);
    return damage;
  };
  // Takes copies and not `this`, because the handler or another thread may have destroyed the
  // subscription by then.
  const auto close = [viewId = ViewId, accessPoint = WeakAccessPoint(Connection)](const Error&) {
    CloseViewQuietly(viewId, accessPoint);
  };
  auto request = ViewManagement::ViewManager::MakeAcquireUpdatesRequest(ViewId, *updates);
  return AsyncRequest::Start(*Connection, std::move(request), {deliver, close}, handler);
}

}  // namespace Dml::Client
