#pragma once

#include <cstdint>
#include <memory>

#include "base/common/error.h"
#include "requests/access/access_point.h"

// Running one request to its end on the calling thread. The outcome is returned, never thrown; on
// success the request has written its out-arguments.

namespace Binding {

namespace Detail {

Common::Error RunRequestScript(AccessPoint& accessPoint, std::unique_ptr<Request> request);

/// The same job, limited to `timeout` milliseconds.
std::unique_ptr<Job> SetJobTimeout(std::unique_ptr<Job> job, std::uint32_t timeout);

}  // namespace Detail

/// Gives up after `timeout` milliseconds.
Common::Error ExecuteWithTimeout(AccessPoint& accessPoint, std::unique_ptr<Request> request,
                                 std::uint32_t timeout);

}  // namespace Binding
