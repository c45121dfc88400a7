#pragma once

#include "framework/host_api/remote_access.h"
#include "requests/binding/request.h"

namespace TaskManagement {
struct Task;
}

namespace CommandLine {

/// Hands the target a task that is marked to be deleted once it has run, or throws the refusal.
/// Returns the request that starts the task at once, for RequestTarget::RunTask.
[[nodiscard]] Binding::RequestPtr DeployAutodeletionTask(RemoteAccess& target,
                                                         TaskManagement::Task task);

}  // namespace CommandLine
