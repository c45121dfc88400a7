#include <algorithm>
#include <optional>

#include "core/common/safe_assert.h"
#include "enterprise/disk_manager/lib_hsz/error_codes.h"
#include "enterprise/disk_manager/lib_hsz/hsz_steps.h"
#include "enterprise/disk_manager/lib_hsz/hsz_support.h"
#include "enterprise/disk_manager/lib_hsz/strid_helper.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// A volume of the zone's disk, other than the zone.
struct FreedSpaceEntry {
  std::u16string Strid;
  bool Receives = false;
};

std::shared_ptr<DiskGroup> FindGroup(const TargetStridHelper& helper,
                                     const std::u16string& groupStrid) {
  auto group = FindGroupByDiskStrid(helper, groupStrid);
  if (!group)
    throw Common::Error(Code::BadGroupId, Msg::HszBadGroupId);
  return group;
}

/// Moves the volume towards the end of the disk by `shift`, and grows it by `growth` if it has one.
void ShiftRightAndResize(const DiskManager_Proxy& diskManager, std::shared_ptr<View>& view,
                         const std::u16string& groupStrid, const std::u16string& volume,
                         std::uint64_t shift, std::optional<std::uint64_t> growth) {
  const TargetStridHelper helper(diskManager, view);
  const auto& spaces = FindGroup(helper, groupStrid)->Spaces;
  const auto found = std::ranges::find_if(spaces, [&](const auto& space) {
    return space && HasVolume(*space) && AreSameObjects(helper, GetVolumeStrid(*space), volume);
  });
  if (found == spaces.end()) {
    SAFE_ASSERT(!"a volume to move is gone from the layout");
    return;
  }
  // An offset counts from the start of the unallocated space just before the volume.
  if (found != spaces.begin() && *(found - 1) && IsUnallocatedSpace(**(found - 1)))
    shift += (*(found - 1))->Size;

  Context context{.TargetSpaceId = (*found)->ID, .Code = 2};
  if (shift != 0)
    context.Offset = shift;
  if (growth)
    context.Size = (*found)->Size + *growth;
  diskManager.Apply(view, context).ThrowIfFailed();
}

}  // namespace

void AllocateNewFreeSpace(const DiskManager_Proxy& diskManager, std::shared_ptr<View>& view,
                          const std::u16string& groupStrid, const Strids& receivers,
                          std::uint64_t freed) {
  std::vector<FreedSpaceEntry> entries;
  std::size_t receiving = 0;
  {
    const TargetStridHelper helper(diskManager, view);
    for (const auto& space : FindGroup(helper, groupStrid)->Spaces) {
      if (!space || !HasVolume(*space) || IsHszSpace(*space))
        continue;
      const std::u16string strid = GetVolumeStrid(*space);
      const bool receives = std::ranges::any_of(
          receivers, [&](const auto& receiver) { return AreSameObjects(helper, strid, receiver); });
      entries.push_back({strid, receives});
      receiving += receives ? 1 : 0;
    }
  }
  if (receiving == 0) {
    SAFE_ASSERT(receivers.empty() && "none of the volumes to grow is on the disk");
    return;
  }

  const std::uint64_t share = freed / receiving;
  std::size_t remaining = receiving;
  for (auto entry = entries.rbegin(); entry != entries.rend() && remaining > 0; ++entry) {
    if (entry->Receives)
      --remaining;
    ShiftRightAndResize(diskManager, view, groupStrid, entry->Strid, remaining * share,
                        entry->Receives ? std::optional(share) : std::nullopt);
  }
}

}  // namespace DiskManagement
