/*
 * Resizes the secure zone around a backup: one function compares the zone's free space with an
 * estimate of the backup and grows the zone if it falls short, the other cuts the zone down to its
 * used size. Both fetch a fresh view, let a planning call work on it, check the view and then run
 * it as a task. The view that was planned on must be the one that is performed.
 */
#include "enterprise/command_line/klt5/commands/backup/disk/secure_zone_resizing.h"

#include <algorithm>
#include <ranges>
#include <set>

#include "core/common/safe_assert.h"
#include "enterprise/command_line/klt5/commands/backup/disk/perform_task.h"
#include "enterprise/command_line/klt5/commands/utils/disk_manager_utils.h"
#include "enterprise/command_line/sal/hsz_task.h"
#include "enterprise/common/ipc/binding/error_codes.h"
#include "enterprise/disk_manager/lib_hsz/disk_helper.h"
#include "enterprise/disk_manager/lib_hsz/hsz_planner.h"
#include "enterprise/disk_manager/lib_hsz/hsz_support.h"
#include "messages/ipc.h"

namespace CommandLine::BackupCommand {
namespace {

using namespace DiskManagement;

/// What a backup of the space would put into the zone, at most.
std::uint64_t EstimateBackupSize(const Space& space) {
  if (!HasVolume(space))
    return 0;
  // A damaged file system is copied sector by sector.
  return HasFileSystemErrors(space) ? GetVolumeSize(space, false) : GetVolumeUsedSize(space, true);
}

/// A space chosen both as a part of its disk and by itself counts twice: the estimate errs on the
/// side of room.
std::uint64_t EstimateBackupSize(const Computer& machine, const std::set<std::u16string>& strids) {
  std::uint64_t total = 0;
  for (const auto& group : machine.Groups) {
    if (!group)
      continue;
    // Spaces belong to the group and not to one disk, so a single chosen disk counts all spaces of
    // its group, those on other member disks included.
    const bool wholeGroup = std::ranges::any_of(
        group->Disks, [&](const auto& disk) { return disk && strids.contains(disk->Strid); });
    for (const auto& space : group->Spaces) {
      if (space && wholeGroup)
        total += EstimateBackupSize(*space);
    }
    // Adds to the first loop instead of replacing it: a volume using 40 GB, chosen by itself and
    // through its disk, adds 80 GB.
    for (const auto& space : group->Spaces) {
      if (space && space->SpaceVolume && strids.contains(space->SpaceVolume->Strid))
        total += EstimateBackupSize(*space);
    }
  }
  return total;
}

// Call this only on a view that has a zone; both callers return early when there is none.
std::shared_ptr<DiskGroup> GetZoneGroup(const std::shared_ptr<View>& view) {
  std::uint32_t groupId = 0;
  std::uint32_t zoneId = 0;
  GetHszIdsInView(view, groupId, zoneId);
  std::shared_ptr<DiskGroup> group = FindGroupOfObject(TargetHelper(view), groupId);
  // The zone was found in this very view, so its group is there.
  SAFE_ASSERT(group);
  // Callers dereference the result at once, so a missing group has to end in an error here and not
  // in a null pointer.
  if (!group)
    throw Common::Error(Binding::Code::UnreadableReply, Msg::IpcUnreadableReply);
  return group;
}

}  // namespace

void GrowSecureZone(RemoteAccess& target, const Gtob::Dto::ProtectionSet& source,
                    JobExecutionHandler& handler) {
  std::shared_ptr<View> view = CommandLine::GetView(target, {});
  const std::shared_ptr<Space> zone = GetHszZoneTarget(view);
  if (!zone)
    return;
  const std::uint64_t used = GetVolumeUsedSize(*zone, true);
  const std::uint64_t free = GetVolumeFreeSize(*zone, true);

  std::set<std::u16string> strids;
  // These IDs are compared with the strids of disks and volumes alike, so one set serves both
  // kinds.
  for (const auto& item : source.Inclusions)
    strids.insert(item.Key.GetLocalID());
  const std::uint64_t needed = EstimateBackupSize(*view->Target, strids);
  if (free >= needed)
    return;

  // Every space of the zone's disk may give room, free space included.
  std::vector<std::uint32_t> givers;
  for (const auto& space : GetZoneGroup(view)->Spaces) {
    if (space && !IsHszSpace(*space))
      givers.push_back(space->ID);
  }
  const DiskManager_Proxy diskManager(target.GetAccessPoint());
  // The size passed is what the zone holds plus the estimate, not the growth: with 20 GB used, 30
  // GB free and 50 GB needed, it is 70 GB.
  PrepareHSZIncrease(diskManager, view, givers, used + needed).ThrowIfFailed();
  RequireDiskView(view);
  RunPerformTask(target, view, {}, MakeIncreaseHszTask, TaskWaiting::Always, handler);
}

void ShrinkSecureZone(RemoteAccess& target, JobExecutionHandler& handler) {
  std::shared_ptr<View> view = CommandLine::GetView(target, {});
  const std::shared_ptr<Space> zone = GetHszZoneTarget(view);
  if (!zone)
    return;

  std::vector<std::uint32_t> receivers;
  // Walks backwards and stops at the first match, so at most one space receives the room. If no
  // other volume exists the list stays empty, and the planning call gets it so.
  for (const auto& space : GetZoneGroup(view)->Spaces | std::views::reverse) {
    if (space && HasVolume(*space) && !IsHszSpace(*space)) {
      receivers.push_back(space->ID);
      break;
    }
  }
  const DiskManager_Proxy diskManager(target.GetAccessPoint());
  PrepareHSZDecrease(diskManager, view, receivers, GetVolumeUsedSize(*zone, true)).ThrowIfFailed();
  RequireDiskView(view);
  RunPerformTask(target, view, {}, MakeDecreaseHszTask, TaskWaiting::Always, handler);
}

}  // namespace CommandLine::BackupCommand
