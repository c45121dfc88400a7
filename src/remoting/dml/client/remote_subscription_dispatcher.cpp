/*
 * Subscribes once, and then pulls the updates of all channels in a cycle of reads. Each pass
 * checks its reply and passes it to the registry, from whose caches the channels read. The cycle
 * shares the registry and the connection but not the dispatcher, so the dispatcher can be
 * destroyed while a pass runs.
 */
#include "remoting/dml/client/remote_subscription_dispatcher.h"

#include "interfaces/dml_view.h"
#include "remoting/dml/client/async_request.h"
#include "remoting/dml/client/clean_up.h"
#include "remoting/dml/client/remote_channel.h"
#include "remoting/dml/client/safe_invoke.h"
#include "remoting/dml/errors.h"

namespace Dml::Client {
namespace {

using Common::Error;

Async::JobPtr PullUpdates(Binding::AccessPoint& accessPoint, std::uint32_t subscriberId,
                          const std::shared_ptr<ChannelRegistry>& channels,
                          Async::ActionHandler& handler) {
  const auto content = std::make_shared<ViewManagement::SubscriptionContent>();
  const auto dispatch = [content, channels] {
    // A damaged reply reaches no channel, not even with its readable updates. The damage is
    // returned as the outcome of the pass, and a failed pass ends the cycle.
    const Error damage = CheckUpdates(content->TopicUpdates);
    if (!damage)
      channels->Consume(content->TopicUpdates);
    return damage;
  };
  const auto fail = [channels](const Error& failure) { channels->Fail(failure); };
  auto request = ViewManagement::ViewManager::MakeReadSubscriptionRequest(subscriberId, *content);
  return AsyncRequest::Start(accessPoint, std::move(request), {dispatch, fail}, handler);
}

}  // namespace

RemoteSubscriptionDispatcher::~RemoteSubscriptionDispatcher() {
  // Without a cycle there was no successful Subscribe, so there is nothing to end.
  if (!Cycle)
    return;
  // First, or the channels would get the cancellation of the cycle for their failure.
  Channels->Fail(ViewClosedError());
  Cycle->Cancel();
  UnsubscribeQuietly(SubscriberId, Connection);
}

Error RemoteSubscriptionDispatcher::EnsureSubscribed() {
  // Held during the call to the service, so that two first callers can't both subscribe: the
  // second waits and then finds the cycle.
  const std::lock_guard lock(Mutex);
  if (Cycle)
    return Channels->GetFailure();

  ViewManagement::Subscription subscription;
  if (Error refusal = ViewManagement::ViewManager_Proxy(Connection).Subscribe({}, subscription))
    return refusal;
  // Stored before the cycle starts, which captures a copy. A refusal returns above with Cycle
  // still null, and so leaves the next call free to try again.
  SubscriberId = subscription.ID;
  Cycle = ProductionCycle::Start([accessPoint = Connection, id = SubscriberId,
                                  channels = Channels](Async::ActionHandler& handler) {
    return PullUpdates(*accessPoint, id, channels, handler);
  });
  return {};
}

std::uint32_t RemoteSubscriptionDispatcher::GetSubscriberId() const {
  const std::lock_guard lock(Mutex);
  return SubscriberId;
}

std::unique_ptr<Subscription> RemoteSubscriptionDispatcher::OpenChannel(std::uint32_t interestId) {
  // GetSubscriberId takes the mutex, which is not recursive, so this must not be called with the
  // lock held.
  const ViewManagement::TopicID topic{.Subscriber = GetSubscriberId(), .Interest = interestId};
  return std::make_unique<RemoteChannel>(Connection, topic, Channels->ClaimCache(interestId));
}

}  // namespace Dml::Client
