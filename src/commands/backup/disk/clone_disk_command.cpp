#include <limits>

#include "base/common/format.h"
#include "commands/backup/disk/perform_task.h"
#include "commands/backup/executors.h"
#include "domains/disk_new_view/disk_model.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/value_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/reads_before_work.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/backup_commands.h"
#include "messages/disk_volume_lookup.h"
#include "remoting/script/request_script.h"

namespace CommandLine {
namespace {

using namespace BackupCommand;
using DiskManagement::DiskManager::MakeCopyDiskRequest;
using DiskManagement::DiskManager::MakeSetRestoreBackupOptionsRequest;

TaskManagement::Task MakeCloneTask(const Binding::Request& perform) {
  return {.ID = Common::CreateGuid(),
          .Name = Format(Msg::CloneDiskTaskName),
          .Category = "Halvcmd clone disk",
          .Description = Format(Msg::CloneDiskTaskDescription),
          .Script = Binding::MakeRequestScript(perform)};
}

/// The disk that users know by the number.
ModelDisk FindCloneDisk(const DiskManagement::ModelMachine& machine, std::uint64_t number) {
  if (number > std::numeric_limits<std::uint32_t>::max())
    throw Common::Error(Code::DiskNotFound, Msg::DiskIdNotFound);
  return GetDisk(machine, static_cast<std::uint32_t>(number));
}

/// The volumes keep their sizes, so a smaller target cannot hold the source.
void RequireRoomFor(const ModelDisk& source, const ModelDisk& target) {
  if (target.Size() < source.Size())
    throw Common::Error(Code::InvalidArgument,
                        Format(Msg::CloneTargetTooSmall, target.Number(), target.Size(),
                               source.Number(), source.Size()));
}

struct CloneOptions {
  explicit CloneOptions(OptionSource& source) {
    Consume(source, RebootAfter, Reboot, Source, Target);
    if (!Source.IsGiven())
      throw MakeMissingParameterError(Source.GetName());
    if (!Target.IsGiven())
      throw MakeMissingParameterError(Target.GetName());
    if (Source.Value() == Target.Value())
      throw Common::Error(Code::InvalidArgument, Format(Msg::CloneDiskOntoItself, Source.Value()));
  }

  SwitchOption RebootAfter{"reboot_after"};
  SwitchOption Reboot{"reboot"};
  /// The numbers of the disks, as "list disks" shows them.
  DiskOption Source{"source"};
  DiskOption Target{"target"};
};

/// Copies one disk of the machine onto another, which the machine does as a task.
class CloneDiskCommand final : public CommandWith<CloneOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // Until the task is sent, the disk manager only plans the copy in its view; an interrupt then
    // leaves the disks as they were.
    const DiskManagement::DiskModel model =
        ReadBeforeWork(Msg::CloneDiskPlanInterrupted, [&] { return Plan(target); });
    RunPerformTask(target, model, {.Reboot = Options.Reboot.IsEnabled()}, MakeCloneTask,
                   TaskWaiting::UnlessAsync, handler);
  }

private:
  DiskManagement::DiskModel Plan(RemoteAccess& target) const {
    DiskManagement::DiskModel model = DescribeMachine(target, {});
    const ModelDisk source = FindCloneDisk(model.Layout(), Options.Source.Value());
    const ModelDisk destination = FindCloneDisk(model.Layout(), Options.Target.Value());
    RequireRoomFor(source, destination);
    // The options sent leave the copies' sizes to the service, and ask a new signature.
    const DiskManagement::CopyDiskOptions options{};
    auto copied =
        model.Change(DiskManagement::DiskCopy::Sent(source.Id(), destination.Id(), options));
    Call(target, MakeCopyDiskRequest(copied, source.Id(), destination.Id(), options));
    model = copied.Hold();
    const DiskManagement::RestoreBackupOptions restore{.RebootAfterOperation =
                                                           Options.RebootAfter.Optional()};
    auto set = model.Change(DiskManagement::RecoverySetting{restore});
    Call(target, MakeSetRestoreBackupOptionsRequest(set, restore));
    return set.Hold();
  }
};

}  // namespace

constexpr ExecutorEntry CloneDiskExecutor = ExecutorOf<CloneDiskCommand, [] {
  return ExecutorInfo{.Name = "CloneExecutor",
                      .Words = {"clone", "disk"},
                      .Description = Msg::CloneDiskDescription,
                      .Parameters = Msg::CloneDiskParameters};
}>();

}  // namespace CommandLine
