#pragma once

#include "enterprise/command_support/host_api/remote_access.h"
#include "enterprise/common/ipc/binding/request.h"

namespace TaskManagement {
struct Task;
}

namespace CommandLine {

/// Hands the target a task that is marked to be deleted once it has run, or throws the refusal.
/// Returns the request that starts the task at once, for RequestTarget::RunTask.
[[nodiscard]] Binding::RequestPtr DeployAutodeletionTask(RemoteAccess& target,
                                                         TaskManagement::Task task);

}  // namespace CommandLine
