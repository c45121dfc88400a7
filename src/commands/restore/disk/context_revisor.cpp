#include "commands/restore/disk/context_revisor.h"

#include "domains/disk_new_view/disk_model.h"
#include "framework/utils/execute_request.h"
#include "interfaces/disk.h"
#include "machine_lookups/context_revisor.h"
#include "machine_lookups/disk_manager_utils.h"

namespace CommandLine::RestoreCommand {
namespace {

constexpr std::u16string_view Ext3 = u"FS_EXT3FS";
constexpr std::u16string_view Fat32 = u"FS_FAT32";

}  // namespace

std::optional<std::uint32_t> ReviseContext(RemoteAccess& target, DiskManagement::DiskModel& model,
                                           const DiskOptionsFacade& options,
                                           std::uint32_t targetSpaceId) {
  if (!options.IsExt2ToExt3() && !options.IsFat16ToFat32())
    return std::nullopt;

  DiskManagement::Context context{.TargetSpaceId = targetSpaceId};
  DiskManagement::Analysis analysis;
  Call(target, model.Request(DiskManagement::DiskManager::Analyse, context, analysis));

  DiskManagement::Context revised{.TargetSpaceId = targetSpaceId};
  // With both asked for, FAT32 is set last.
  if (options.IsExt2ToExt3())
    ContextRevisor::SetIfListed(analysis.PossibleFilesystemTypes, Ext3, revised);
  if (options.IsFat16ToFat32())
    ContextRevisor::SetIfListed(analysis.PossibleFilesystemTypes, Fat32, revised);
  const DiskManagement::Context asked = revised;
  auto applied = model.Change(DiskManagement::PartitionPlan{asked, revised});
  Call(target, DiskManagement::DiskManager::MakeApplyRequest(applied, revised));
  model = applied.Hold();
  RequireSource(model);
  return revised.ResultPartitionId;
}

}  // namespace CommandLine::RestoreCommand
