#pragma once

#include <memory>

#include "core/common/guid.h"
#include "platform/host/remote/service_connection.h"

namespace Tol {
struct CommandMessage;
}

// The two ways to have a service begin some work. Each gives the id of its activity, or throws
// Common::Error: Code::OutcomeUnknown if the service has taken the work on all the same.

namespace Host {

Common::Guid StartCommand(ServiceConnection& service, const Tol::CommandMessage& message);

Common::Guid StartTask(ServiceConnection& service, const Common::Guid& task,
                       std::unique_ptr<Binding::Request> runNow);

}  // namespace Host
