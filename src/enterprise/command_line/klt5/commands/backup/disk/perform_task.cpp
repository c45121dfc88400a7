/*
 * Carries out the changes planned in a view. The perform request becomes the script of a new task,
 * which is deployed to the target and started by the request that the deployment returns.
 */
#include "enterprise/command_line/klt5/commands/backup/disk/perform_task.h"

#include "enterprise/command_line/klt5/commands/utils/autodeletion_task.h"
#include "enterprise/common/ipc/script/request_script.h"
#include "interfaces/disk.h"
#include "types/task.h"

namespace CommandLine::BackupCommand {

void RunPerformTask(RemoteAccess& target, const std::shared_ptr<DiskManagement::View>& view,
                    const OperationSettings& settings, const TaskLabel& label, TaskWaiting waiting,
                    JobExecutionHandler& handler) {
  // The script keeps the properties of the call, and with them the settings.
  const Binding::RequestPtr perform = DiskManagement::DiskManager::MakePerformRequest(view);
  // Has to come before the script is made from the request, or the task would run without the
  // settings.
  ApplyOperationSettings(*perform, settings);
  const TaskManagement::Task task{.ID = Common::CreateGuid(),
                                  .Name = label.Name,
                                  .Category = label.Category,
                                  .Description = label.Description,
                                  .Script = Binding::MakeRequestScript(*perform)};
  Binding::RequestPtr runNow = DeployAutodeletionTask(target, task);
  RequestTarget& requests = target.GetRequestTarget();
  // Only one branch runs, so `runNow` is moved once. Either way the outcome meets the same check,
  // and a failed run throws to the caller.
  const Common::Error outcome =
      waiting == TaskWaiting::Always
          ? requests.RunPreparatoryTask(task.ID, std::move(runNow), handler)
          : requests.RunTask(task.ID, std::move(runNow), handler);
  outcome.ThrowIfFailed();
}

}  // namespace CommandLine::BackupCommand
