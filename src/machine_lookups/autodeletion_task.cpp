#include "machine_lookups/autodeletion_task.h"

#include "framework/utils/execute_request.h"
#include "interfaces/task.h"

namespace CommandLine {

Binding::RequestPtr DeployAutodeletionTask(RemoteAccess& target, TaskManagement::Task task) {
  task.Attributes[u"Autodeletion"].clear();
  Call(target, TaskManagement::TaskManager::MakeDeployRequest(task));
  return TaskManagement::TaskManager::MakeRunNowRequest(task.ID, /*allowDeferredRun=*/false);
}

}  // namespace CommandLine
