#pragma once

#include <cstdint>
#include <memory>

#include "base/common/error.h"
#include "requests/access/access_point.h"
#include "requests/access/connection_parameters.h"

namespace Binding {

inline constexpr Common::ErrorCode NoPublicKeyCode = 0xAD0003;

/// Makes a fresh key pair and gets a ticket for it from the security manager behind `issuer`. On
/// success, and only then, `parameters` holds ticket and key under the service id, in place of any
/// earlier ones, and is ready for ConnectSecurely.
[[nodiscard]] Common::Error AcquireAccessToService(std::uint32_t serviceId,
                                                   const std::shared_ptr<AccessPoint>& issuer,
                                                   ConnectionParameters& parameters);

/// For the service of a managed machine.
[[nodiscard]] Common::Error AcquireAccessToTargetService(const std::shared_ptr<AccessPoint>& issuer,
                                                         ConnectionParameters& parameters);

}  // namespace Binding
