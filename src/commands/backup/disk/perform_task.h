#pragma once

#include <functional>
#include <memory>

#include "domains/disk_new_view/disk_model.h"
#include "framework/host_api/remote_access.h"
#include "framework/utils/operation_settings.h"
#include "types/disk.h"
#include "types/task.h"

namespace CommandLine::BackupCommand {

/// The task whose script is the call.
using PerformTaskMaker = std::function<TaskManagement::Task(const Binding::Request& perform)>;

enum class TaskWaiting {
  /// With --async, the command goes on once the task has started.
  UnlessAsync,
  /// Followed to its end whatever the user asked, for what comes next needs its outcome.
  Always,
};

/// Has the machine carry out what the model's view plans, as a task that runs once and is then
/// deleted, and follows that run. `settings` go with the call. Throws the failure of the deployment
/// or the run; a task that the machine refuses is never started.
void RunPerformTask(RemoteAccess& target, const DiskManagement::DiskModel& model,
                    const OperationSettings& settings, const PerformTaskMaker& makeTask,
                    TaskWaiting waiting, JobExecutionHandler& handler);

}  // namespace CommandLine::BackupCommand
