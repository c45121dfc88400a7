/*
 * Turns the planned disk changes into a task on the machine: the model's call becomes the task's
 * script, the task is deployed, and the request that deployment returns starts it.
 */
#include "commands/backup/disk/perform_task.h"

#include "interfaces/disk.h"
#include "machine_lookups/autodeletion_task.h"

namespace CommandLine::BackupCommand {

void RunPerformTask(RemoteAccess& target, const DiskManagement::DiskModel& model,
                    const OperationSettings& settings, const PerformTaskMaker& makeTask,
                    TaskWaiting waiting, JobExecutionHandler& handler) {
  // The script keeps the properties of the call, and with them the settings.
  const Binding::RequestPtr perform = model.Request(DiskManagement::DiskManager::Perform);
  // Must precede makeTask, which builds the script from the call as it stands then.
  ApplyOperationSettings(*perform, settings);
  const TaskManagement::Task task = makeTask(*perform);
  Binding::RequestPtr runNow = DeployAutodeletionTask(target, task);
  RequestTarget& requests = target.GetRequestTarget();
  // Only the chosen branch is evaluated, so runNow is moved once.
  const Common::Error outcome =
      waiting == TaskWaiting::Always
          ? requests.RunPreparatoryTask(task.ID, std::move(runNow), handler)
          : requests.RunTask(task.ID, std::move(runNow), handler);
  outcome.ThrowIfFailed();
}

}  // namespace CommandLine::BackupCommand
