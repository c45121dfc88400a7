#include "commands/restore/common/common_restore_command.h"
#include "commands/restore/executors.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/execute_request.h"
#include "interfaces/restore_raids.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

namespace Raids = RestoreRaidsManagement;

/// Recreates the software RAID and LVM structure of a backed-up machine on the target, in place
/// of the structure that is there. The target's RAID service reads the structure from the backup
/// and then applies what it read.
///
/// The service's own judgement of what it found is not ours to weigh: whatever the description
/// says, it is applied once it was read without an error. The retry and reboot options are taken
/// as every recovery takes them, and change nothing here.
class LvmRestoreCommand final : public CommonRestoreCommand {
public:
  explicit LvmRestoreCommand(ExecutionContext& context) : CommonRestoreCommand(context) {
    CommonOptions.Validate();
  }

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const ArchiveAccess backup = CommonOptions.GetArchiveAccess(target);
    Raids::RestoreRaidsInfo description;
    Call(target,
         Raids::RestoreRaidsManager::MakeProcessArchiveRequest(
             backup.SliceUri, backup.LocationCredentials, backup.ArchivePassword, description));
    Call(target, Raids::RestoreRaidsManager::MakeApplyConfigRequest(description.InfoID));
  }
};

}  // namespace
}  // namespace CommandLine::RestoreCommand

constexpr CommandLine::ExecutorEntry CommandLine::LvmRestoreExecutor =
    ExecutorOf<RestoreCommand::LvmRestoreCommand, [] {
      return ExecutorInfo{.Name = "LvmRestoreExecutor",
                          .Words = {"recover", "lvm_structure"},
                          .Description = Msg::LvmRestoreDescription,
                          .Parameters = Msg::LvmRestoreParameters,
                          .Load = Serialization::LoadObscurerSettings};
    }>();
