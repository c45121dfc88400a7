#pragma once

#include "enterprise/command_line/host_api/remote_access.h"
#include "enterprise/common/ipc/binding/request.h"

// Calls of which the user sees nothing but their effect: no progress, no total time.

namespace CommandLine {

/// Returns the service's refusal, for callers that can do without the call. A call that the service
/// has not answered is thrown, so that nobody takes it for "there is none" and goes on.
[[nodiscard]] Common::Error ExecuteRequest(Binding::RequestPtr request, RemoteAccess& target);

/// Throws the call's failure.
///
///     Call(target, LocationManager::MakeGetLocationsUriRequest(filter, paths));
void Call(RemoteAccess& target, Binding::RequestPtr request);

}  // namespace CommandLine
