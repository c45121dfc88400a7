#pragma once

#include "framework/host_api/remote_access.h"
#include "requests/binding/request.h"

// Calls of which the user sees nothing but their effect: no progress, no total time.

namespace CommandLine {

/// Returns every failure of the call, for callers that can do without it. A failure may also be a
/// lost connection or a reply that cannot be read (Binding::IsUnanswered): a caller that would take
/// a failure for "there is none" and go on must throw those.
[[nodiscard]] Common::Error ExecuteRequest(Binding::RequestPtr request, RemoteAccess& target);

/// Throws the call's failure.
///
///     Call(target, LocationManager::MakeGetLocationsUriRequest(filter, paths));
void Call(RemoteAccess& target, Binding::RequestPtr request);

}  // namespace CommandLine
