// Telling a service that something is no longer needed. These wait for its answer, but only a few
// seconds, and ignore failure: a service cleans up by itself when the connection ends.

#pragma once

#include <cstdint>
#include <memory>

#include "requests/access/access_point.h"
#include "types/dml_view.h"

namespace Dml::Client {

/// Nothing is sent when the access point is gone.
using WeakAccessPoint = std::weak_ptr<Binding::AccessPoint>;

void CloseViewQuietly(std::uint32_t viewId, const WeakAccessPoint& accessPoint);
void RemoveInterestQuietly(const ViewManagement::TopicID& topic,
                           const WeakAccessPoint& accessPoint);
void UnsubscribeQuietly(std::uint32_t subscriberId, const WeakAccessPoint& accessPoint);

}  // namespace Dml::Client
