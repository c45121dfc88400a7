#include <algorithm>
#include <limits>

#include "core/common/format.h"
#include "enterprise/command_line/klt5/commands/backup/disk/perform_task.h"
#include "enterprise/command_line/klt5/commands/backup/executors.h"
#include "enterprise/command_support/addons_common/executor_of.h"
#include "enterprise/command_support/machine_helpers/disk_error_codes.h"
#include "enterprise/command_support/machine_helpers/disk_manager_utils.h"
#include "enterprise/command_support/machine_helpers/disk_volume_lookup.h"
#include "enterprise/command_support/options/bool_options.h"
#include "enterprise/command_support/options/value_options.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/execute_request.h"
#include "enterprise/command_support/utils/parameter_errors.h"
#include "enterprise/common/ipc/script/request_script.h"
#include "interfaces/disk.h"
#include "messages/backup_commands.h"
#include "messages/disk_volume_lookup.h"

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
DiskPtr FindCloneDisk(const DiskManagement::Computer& machine, std::uint64_t number) {
  if (number > std::numeric_limits<std::uint32_t>::max())
    throw Common::Error(Code::DiskNotFound, Msg::DiskIdNotFound);
  return GetDisk(machine, static_cast<std::uint32_t>(number));
}

/// The volumes keep their sizes, so a smaller target cannot hold the source.
void RequireRoomFor(const DiskManagement::Disk& source, const DiskManagement::Disk& target) {
  if (target.Size < source.Size)
    throw Common::Error(Code::InvalidArgument, Format(Msg::CloneTargetTooSmall, target.NtNumber,
                                                      target.Size, source.NtNumber, source.Size));
}

/// A disk of the copy that names a group must be in that group: the copy takes the disk's layout
/// from it. Where the view holds no group of that ID, the group that lists the disk instead is
/// named too, if there is one.
void RequireGroupHeld(const DiskManagement::Computer& machine, const DiskManagement::Disk& disk) {
  if (disk.GroupID == 0 || std::ranges::any_of(machine.Groups, [&](const GroupPtr& group) {
        return group && group->ID == disk.GroupID;
      }))
    return;
  for (const GroupPtr& group : machine.Groups) {
    if (group && std::ranges::any_of(group->Disks, [&](const DiskPtr& copy) {
          return copy && copy->ID == disk.ID;
        }))
      throw Common::Error(
          Code::AnswerContradicted,
          Format(Msg::CloneDiskGroupElsewhere, disk.NtNumber, disk.ID, disk.GroupID, group->ID));
  }
  throw Common::Error(Code::AnswerContradicted,
                      Format(Msg::CloneDiskGroupMissing, disk.NtNumber, disk.ID, disk.GroupID));
}

/// The view that the disk manager answers a change with must still hold the two disks of the
/// copy, under the IDs that it was sent, as the disks that the user named, each in its group: the
/// task performs what that view plans.
void RequireCopiedDisks(const DiskViewPtr& view, const DiskManagement::Disk& source,
                        const DiskManagement::Disk& target) {
  try {
    for (const DiskManagement::Disk* asked : {&source, &target}) {
      const DiskPtr disk = FindDiskByID(*view->Target, asked->ID);
      if (!disk || disk->NtNumber != asked->NtNumber)
        throw Common::Error(Code::AnswerContradicted,
                            Format(Msg::CloneDiskNotDescribed, asked->NtNumber, asked->ID));
      RequireGroupHeld(*view->Target, *disk);
    }
  } catch (Common::Error& contradiction) {
    throw Common::Error(Code::AnswerContradicted,
                        Format(Msg::CloneAnswerContradicted, source.NtNumber, source.ID,
                               target.NtNumber, target.ID))
        .SetNested(std::move(contradiction));
  }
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
  QWordOption Source{"source"};
  QWordOption Target{"target"};
};

/// Copies one disk of the machine onto another, which the machine does as a task.
class CloneDiskCommand final : public CommandWith<CloneOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const override {
    DiskViewPtr view = GetView(target, {});
    const DiskPtr source = FindCloneDisk(*view->Target, Options.Source.Value());
    const DiskPtr destination = FindCloneDisk(*view->Target, Options.Target.Value());
    RequireRoomFor(*source, *destination);
    Call(target, MakeCopyDiskRequest(view, source->ID, destination->ID, {}));
    RequireDiskView(view);
    RequireCopiedDisks(view, *source, *destination);
    const DiskManagement::RestoreBackupOptions restore{.RebootAfterOperation =
                                                           Options.RebootAfter.Optional()};
    Call(target, MakeSetRestoreBackupOptionsRequest(view, restore));
    RequireDiskView(view);
    RequireCopiedDisks(view, *source, *destination);
    RunPerformTask(target, view, {.Reboot = Options.Reboot.IsEnabled()}, MakeCloneTask,
                   TaskWaiting::UnlessAsync, handler);
  }
};

}  // namespace

constexpr ExecutorEntry CloneDiskExecutor =
    ExecutorOf<CloneDiskCommand>({.Name = "CloneExecutor",
                                  .Words = {"clone", "disk"},
                                  .Description = Msg::CloneDiskDescription,
                                  .Parameters = Msg::CloneDiskParameters});

}  // namespace CommandLine
