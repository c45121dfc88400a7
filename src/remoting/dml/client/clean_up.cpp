/*
 * Builds the closing requests of views, interests and subscriptions and sends each through
 * RunQuietly, which discards the outcome.
 */
#include "remoting/dml/client/clean_up.h"

#include "interfaces/dml_view.h"
#include "requests/access/run_request.h"

namespace Dml::Client {
namespace {

using namespace ViewManagement::ViewManager;

// Counts for each request on its own, so three of them in a row may hold the calling thread for
// about 15 seconds.
constexpr std::uint32_t PatienceMilliseconds = 5000;

void RunQuietly(Binding::RequestPtr request, const WeakAccessPoint& accessPoint) {
  // Holds the access point until the request is over, even if its other owners let go meanwhile.
  if (const auto connection = accessPoint.lock())
    Binding::ExecuteWithTimeout(*connection, std::move(request), PatienceMilliseconds);
}

}  // namespace

void CloseViewQuietly(std::uint32_t viewId, const WeakAccessPoint& accessPoint) {
  RunQuietly(MakeCloseViewRequest(viewId), accessPoint);
}

void RemoveInterestQuietly(const ViewManagement::TopicID& topic,
                           const WeakAccessPoint& accessPoint) {
  RunQuietly(MakeRemoveInterestRequest(topic), accessPoint);
}

void UnsubscribeQuietly(std::uint32_t subscriberId, const WeakAccessPoint& accessPoint) {
  RunQuietly(MakeUnsubscribeRequest(subscriberId), accessPoint);
}

}  // namespace Dml::Client
