#pragma once

#include <memory>

#include "requests/access/access_point.h"
#include "requests/access/connection_parameters.h"

// The two ways into a service. Both throw Common::Error. The handler may be null, and is used only
// until they return.

namespace Ipc {

/// Logs on with the user name and password of `parameters`.
std::unique_ptr<Binding::AccessPoint> Ipc_Client_ConnectTo(
    std::uint32_t serviceId, const Binding::ConnectionParameters& parameters,
    Binding::AccessPoint::StatusHandler* handler);

/// Presents the ticket that `parameters` holds for the service, and sends no password.
std::unique_ptr<Binding::AccessPoint> IPCClient_SecureConnectTo(
    std::uint32_t serviceId, const Binding::ConnectionParameters& parameters,
    Binding::AccessPoint::StatusHandler* handler);

}  // namespace Ipc
