#pragma once

#include "framework/host_api/remote_access.h"
#include "framework/utils/operation_settings.h"

namespace CommandLine::RestoreCommand {

/// Has the target make the call `recovery` as a task that runs once, and follows that run. Throws
/// its failure; a task that the target refuses is never started.
///
/// The task keeps the properties of `recovery`. `runSettings` go on the request that starts it.
void RunRestoreTask(RemoteAccess& target, const Binding::Request& recovery,
                    JobExecutionHandler& handler, const OperationSettings& runSettings = {});

}  // namespace CommandLine::RestoreCommand
