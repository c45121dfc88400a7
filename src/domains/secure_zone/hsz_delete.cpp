#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_planner.h"
#include "domains/secure_zone/hsz_planning.h"
#include "domains/secure_zone/hsz_steps.h"
#include "domains/secure_zone/hsz_support.h"
#include "domains/secure_zone/strid_helper.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

void PlanDeletion(const HeldManager& diskManager, DiskModel& view,
                  const std::vector<std::uint32_t>& receivers) {
  const TargetStridHelper helper(diskManager, view);
  std::size_t group = 0;
  std::size_t at = 0;
  GroupName groupName;
  if (!FindHszSpaceInView(view, group, at) || !GetGroupName(helper, group, groupName))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  const ModelSpace zone = *GetSpace(helper, group, at);

  Strids growing;
  for (const std::uint32_t id : receivers) {
    if (id == zone.Id())
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumeHoldsZone);
    std::u16string strid;
    if (!GetSpaceVolumeStrid(helper, group, id, strid))
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
    // The room goes to the volumes that this strid finds once the zone is gone: one that it finds
    // none of now would have the zone deleted for nothing.
    if (!FindVolumeSpace(helper, GetGroup(helper, group)->Spaces(), strid))
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
    growing.push_back(std::move(strid));
  }

  const std::uint64_t freed = zone.Bytes();
  // The room lies where the zone began: the volumes behind it reach it towards the disk's start.
  const std::optional<std::uint64_t> freedAt =
      zone.Pieces().empty() ? std::nullopt : std::optional(zone.Pieces().front().Start);
  view =
      diskManager.Change(view, SpaceDeletion{zone.Id()}, DiskManager::MakeDeleteRequest, zone.Id());
  AllocateNewFreeSpace(diskManager, view, groupName, growing, freed, freedAt);
}

}  // namespace

Common::Error PrepareHSZDelete(const HeldManager& diskManager, DiskModel& view,
                               const std::vector<std::uint32_t>& receivers) {
  return RunPlan(view, [&] { PlanDeletion(diskManager, view, receivers); });
}

}  // namespace DiskManagement
