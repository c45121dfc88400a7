#include <algorithm>

#include "enterprise/disk_manager/lib_hsz/error_codes.h"
#include "enterprise/disk_manager/lib_hsz/hsz_planner.h"
#include "enterprise/disk_manager/lib_hsz/hsz_planning.h"
#include "enterprise/disk_manager/lib_hsz/hsz_steps.h"
#include "enterprise/disk_manager/lib_hsz/hsz_support.h"
#include "enterprise/disk_manager/lib_hsz/strid_helper.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// Extends the zone over the unallocated space just before it: over all of it, or so far that the
/// zone has `size` bytes and its end stays where it is.
void GrowZonePartition(bool useWholeFreeSpace, const DiskManager_Proxy& diskManager,
                       std::shared_ptr<View>& view, std::uint64_t size) {
  const TargetHelper helper(view);
  std::size_t group = 0;
  std::size_t at = 0;
  if (!FindHszSpaceInView(view, group, at))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  if (at == 0)
    throw Common::Error(Code::NoFreeSpace, Msg::HszNoFreeSpace);
  const auto zone = GetSpace(helper, group, at);
  const auto before = GetSpace(helper, group, at - 1);
  if (!zone || !before || HasVolume(*before))
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);

  const std::uint64_t total = before->Size + zone->Size;
  Context context{.TargetSpaceId = zone->ID, .Code = 2};
  context.Size = useWholeFreeSpace ? total : size;
  context.Offset = useWholeFreeSpace ? 0 : total - std::min(total, size);
  diskManager.Apply(view, context).ThrowIfFailed();
}

void PlanIncrease(const DiskManager_Proxy& diskManager, std::shared_ptr<View>& view,
                  const std::vector<std::uint32_t>& selected, std::uint64_t size) {
  if (selected.empty())
    throw Common::Error(Code::NoVolumesSelected, Msg::HszNoVolumesSelected);
  const TargetStridHelper helper(diskManager, view);
  std::size_t group = 0;
  std::u16string groupStrid;
  if (!FindGroupIndexOfSpace(helper, selected.front(), group) ||
      !GetGroupDiskStrid(helper, group, groupStrid))
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  std::size_t zoneGroup = 0;
  std::size_t at = 0;
  if (!FindHszSpaceInView(view, zoneGroup, at))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  // Only the zone's own disk may give it space: the volumes of another would be moved for nothing.
  for (const std::uint32_t id : selected) {
    std::size_t of = 0;
    if (!FindGroupIndexOfSpace(helper, id, of) || of != zoneGroup)
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  }

  const auto zone = GetSpace(helper, zoneGroup, at);
  const std::uint64_t current = GetVolumeSize(*zone, true);
  if (current == 0 || size <= current)
    throw Common::Error(Code::BadParameters, Msg::HszBadParameters);
  const std::uint64_t need = size - current;
  const auto before = at > 0 ? GetSpace(helper, zoneGroup, at - 1) : nullptr;
  if (before && IsUnallocatedSpace(*before) && before->Size >= need) {
    GrowZonePartition(false, diskManager, view, size);
    return;
  }

  const auto& spaces = GetGroup(helper, group)->Spaces;
  if (spaces.empty())
    throw Common::Error(Code::BadView, Msg::HszBadView);
  const GroupVolumes onDisk = CollectGroupVolumes(spaces, selected);
  // Short of space, the zone takes what it can get, even if that is less than was asked.
  const bool shortOfSpace = onDisk.Unallocated < need;
  DoVolumesResize(diskManager, view, groupStrid, onDisk.Volumes,
                  shortOfSpace ? onDisk.Shrinkable : Strids{}, need);
  GrowZonePartition(shortOfSpace, diskManager, view, size);
}

void PlanDecrease(const DiskManager_Proxy& diskManager, std::shared_ptr<View>& view,
                  const std::vector<std::uint32_t>& receivers, std::uint64_t size) {
  const TargetStridHelper helper(diskManager, view);
  std::size_t group = 0;
  std::size_t at = 0;
  std::u16string groupStrid;
  if (!FindHszSpaceInView(view, group, at) || !GetGroupDiskStrid(helper, group, groupStrid))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  const TargetHelper current(view);
  const auto zone = GetSpace(current, group, at);
  // The zone gives its room to none but the volumes of its disk, of which it is none.
  Strids growing;
  for (const std::uint32_t id : receivers) {
    if (std::u16string strid; id != zone->ID && GetSpaceVolumeStrid(helper, group, id, strid))
      growing.push_back(std::move(strid));
  }
  const auto before = at > 0 ? GetSpace(current, group, at - 1) : nullptr;
  const std::uint64_t kept = std::min(size, zone->Size);
  const std::uint64_t freed = zone->Size - kept;
  Context context{.Offset = freed, .Size = kept, .TargetSpaceId = zone->ID, .Code = 2};
  if (before && IsUnallocatedSpace(*before))
    *context.Offset += before->Size;
  diskManager.Apply(view, context).ThrowIfFailed();
  AllocateNewFreeSpace(diskManager, view, groupStrid, growing, freed);
}

}  // namespace

Common::Error PrepareHSZIncrease(const DiskManager_Proxy& diskManager, std::shared_ptr<View>& view,
                                 const std::vector<std::uint32_t>& selected, std::uint64_t size) {
  return RunPlan(view, [&] { PlanIncrease(diskManager, view, selected, size); });
}

Common::Error PrepareHSZDecrease(const DiskManager_Proxy& diskManager, std::shared_ptr<View>& view,
                                 const std::vector<std::uint32_t>& receivers, std::uint64_t size) {
  return RunPlan(view, [&] { PlanDecrease(diskManager, view, receivers, size); });
}

}  // namespace DiskManagement
