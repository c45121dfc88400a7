#pragma once

#include <memory>
#include <set>

#include "base/common/guid.h"
#include "host/remote/service_connection.h"

namespace Tol {
struct CommandMessage;
}

// The two ways to have a service begin some work. Each gives the id of its activity, or throws
// Common::Error: Code::OutcomeUnknown if the service may have taken the work on all the same.

namespace Host {

Common::Guid StartCommand(ServiceConnection& service, const Tol::CommandMessage& message);

/// The activities of the task so far, which StartTask needs as `earlier`. A row of another task
/// fails the read, naming both tasks.
std::set<Common::Guid> ReadRuns(ServiceConnection& service, const Common::Guid& task);

Common::Guid StartTask(ServiceConnection& service, const Common::Guid& task,
                       const std::set<Common::Guid>& earlier,
                       std::unique_ptr<Binding::Request> runNow);

}  // namespace Host
