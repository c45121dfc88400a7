#include "commands/restore/common/restore_task.h"

#include "base/common/format.h"
#include "machine_lookups/autodeletion_task.h"
#include "messages/restore_commands.h"
#include "remoting/script/request_script.h"
#include "types/task.h"

namespace CommandLine::RestoreCommand {
namespace {

TaskManagement::Task MakeRestoreTask(const Binding::Request& recovery) {
  return {.ID = Common::CreateGuid(),
          .Name = std::u16string(Messages::GetText(Msg::RestoreTaskName)),
          .Category = "Halvcmd recovery",
          .Description = Format(Msg::RestoreTaskDescription, u"halvcmd"),
          .Script = Binding::MakeRequestScript(recovery)};
}

}  // namespace

void RunRestoreTask(RemoteAccess& target, const Binding::Request& recovery,
                    JobExecutionHandler& handler, const OperationSettings& runSettings) {
  const TaskManagement::Task task = MakeRestoreTask(recovery);
  Binding::RequestPtr runNow = DeployAutodeletionTask(target, task);
  ApplyOperationSettings(*runNow, runSettings);
  target.GetRequestTarget().RunTask(task.ID, std::move(runNow), handler).ThrowIfFailed();
}

}  // namespace CommandLine::RestoreCommand
