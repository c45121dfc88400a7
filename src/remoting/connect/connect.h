#pragma once

#include <cstdint>
#include <memory>

#include "base/common/error.h"
#include "requests/access/access_point.h"
#include "requests/access/connection_parameters.h"

// Connecting to services. All of these block until the service has accepted or the attempt has
// failed. They never throw for a failure: it is stored in `error`, if that is given, as
// Ipc::Code::ConnectFailed with the reason nested. Success is stored there too.

namespace Binding {

using StatusHandlerPtr = std::shared_ptr<AccessPoint::StatusHandler>;

/// A plain connection, with the user name and password of `parameters`. Null on failure.
std::unique_ptr<AccessPoint> ConnectToService(std::uint32_t serviceId,
                                              const ConnectionParameters& parameters,
                                              const StatusHandlerPtr& handler = {},
                                              Common::Error* error = nullptr);

/// To the management server.
std::unique_ptr<AccessPoint> ConnectToService33(const ConnectionParameters& parameters,
                                                const StatusHandlerPtr& handler = {},
                                                Common::Error* error = nullptr);

/// To a storage node, within five seconds unless `parameters` has a Limit.
std::unique_ptr<AccessPoint> ConnectToService34(const ConnectionParameters& parameters,
                                                const StatusHandlerPtr& handler = {},
                                                Common::Error* error = nullptr);

/// To a managed machine.
std::unique_ptr<AccessPoint> ConnectToService35(const ConnectionParameters& parameters,
                                                const StatusHandlerPtr& handler = {},
                                                Common::Error* error = nullptr);

/// A secure connection to a managed machine: always TLS, with the ticket that
/// AcquireAccessToService put into `parameters`. It keeps `companion` alive.
///
/// Never null, so only `error` tells whether it worked. After a failure, every use of the result
/// throws that error.
std::unique_ptr<AccessPoint> ConnectSecurely(const ConnectionParameters& parameters,
                                             const StatusHandlerPtr& companion = {},
                                             Common::Error* error = nullptr);

}  // namespace Binding
