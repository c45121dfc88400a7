#include "commands/restore/disk/context_revisor.h"

#include "domains/disk_new_view/disk_model_unmodelled.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "framework/utils/execute_request.h"
#include "interfaces/disk.h"
#include "machine_lookups/context_revisor.h"
#include "machine_lookups/disk_manager_utils.h"

namespace CommandLine::RestoreCommand {
namespace {

constexpr std::u16string_view Ext3 = u"FS_EXT3FS";
constexpr std::u16string_view Fat32 = u"FS_FAT32";

}  // namespace

std::optional<std::uint32_t> ReviseContext(RemoteAccess& target,
                                           std::shared_ptr<DiskManagement::View>& view,
                                           const DiskOptionsFacade& options,
                                           std::uint32_t targetSpaceId) {
  RequireDiskView(view);
  if (!options.IsExt2ToExt3() && !options.IsFat16ToFat32())
    return std::nullopt;

  DiskManagement::Context context{.TargetSpaceId = targetSpaceId};
  DiskManagement::Analysis analysis;
  Call(target, DiskManagement::DiskManager::MakeAnalyseRequest(view, context, analysis));

  DiskManagement::Context revised{.TargetSpaceId = targetSpaceId};
  // With both asked for, FAT32 is set last.
  if (options.IsExt2ToExt3())
    ContextRevisor::SetIfListed(analysis.PossibleFilesystemTypes, Ext3, revised);
  if (options.IsFat16ToFat32())
    ContextRevisor::SetIfListed(analysis.PossibleFilesystemTypes, Fat32, revised);
  const DiskManagement::Context asked = revised;
  Binding::NewView<DiskManagement::View> applied(view,
                                                 DiskManagement::PartitionPlan{asked, revised});
  Call(target, DiskManagement::DiskManager::MakeApplyRequest(applied, revised));
  view = DiskManagement::UnmodelledView(applied.Hold());
  RequireDiskView(view, /*withSource=*/true);
  return revised.ResultPartitionId;
}

}  // namespace CommandLine::RestoreCommand
