#include <algorithm>
#include <span>

#include "base/common/format.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_planner.h"
#include "domains/secure_zone/hsz_planning.h"
#include "domains/secure_zone/hsz_steps.h"
#include "domains/secure_zone/hsz_support.h"
#include "domains/secure_zone/room_in_front.h"
#include "domains/secure_zone/strid_helper.h"
#include "domains/secure_zone/zone_size_text.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {
namespace {

/// The zone's space, found again in the view as the step before answered it. After volumes have
/// moved for it, `planned` names the group that the plan began on, which the zone must still be
/// found in.
ModelSpace FindZone(const DiskManager_Proxy& diskManager, DiskModel& view, const GroupName* planned,
                    std::size_t& group, std::size_t& at) {
  if (!FindHszSpaceInView(view, group, at))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  if (planned) {
    const TargetStridHelper strids(diskManager, view);
    if (FindNamedGroup(strids, *planned) != group) {
      const auto disks = GetGroup(strids, group)->Disks();
      const std::uint64_t zoneDisk = !disks.empty() ? disks.front().Number() : 0;
      throw Common::Error(
          Code::Contradiction,
          Format(Msg::HszStridLeadsElsewhere, planned->DiskNumber, planned->Strid, zoneDisk));
    }
  }
  const auto zone = GetSpace(TargetHelper(view), group, at);
  if (!zone)
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  return *zone;
}

}  // namespace

void GrowZone(const DiskManager_Proxy& diskManager, DiskModel& view, std::uint64_t size,
              const GroupName* planned) {
  // Each step takes a whole free space, or what the zone still lacks of the last; the room that
  // the disk manager leaves in front after each whole one is bounded, so that the steps end.
  for (std::size_t revisions = 0;; ++revisions) {
    // The machine that the zone and its neighbours are read from, while the model changes.
    const TargetHelper current(view);
    std::size_t group = 0;
    std::size_t at = 0;
    if (FindZone(diskManager, view, nullptr, group, at).Bytes() >= size)
      return;
    // A step is to be asked: the zone must still be on the disk that the plan began on.
    const ModelSpace zone = FindZone(diskManager, view, planned, group, at);
    const RoomInFront room =
        FindRoomInFront(current.GetMachine(), zone, {.Revisions = revisions, .IsZone = true});
    const std::uint64_t zoneBytes = zone.Bytes();
    if (room.Bytes < size - zoneBytes)
      throw Common::Error(Code::SizeUnavailable,
                          Format(Msg::HszSizeUnavailable, ZoneSizeText(size, SizeRounding::Up),
                                 ZoneSizeText(zoneBytes + room.Bytes, SizeRounding::Down)));
    const std::uint64_t total = room.Next->Size + zoneBytes;
    const std::uint64_t grown = std::min(total, size);
    Context context{.Offset = total - grown, .Size = grown, .TargetSpaceId = zone.Id(), .Code = 2};
    ApplyContext(diskManager, view, context);
  }
}

namespace {

void PlanIncrease(const DiskManager_Proxy& diskManager, DiskModel& view,
                  const std::vector<std::uint32_t>& selected, std::uint64_t size) {
  const TargetStridHelper helper(diskManager, view);
  std::size_t zoneGroup = 0;
  std::size_t at = 0;
  if (!FindHszSpaceInView(view, zoneGroup, at))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  RequireMinimumSize(size);
  const auto zone = GetSpace(helper, zoneGroup, at);
  const std::uint64_t current = zone->Bytes();
  if (current == 0 || size <= current)
    throw Common::Error(Code::BadParameters, Msg::HszBadParameters);
  // Only the zone's own disk may give it space: the volumes of another would be moved for nothing.
  for (const std::uint32_t id : selected) {
    std::size_t of = 0;
    if (!FindGroupIndexOfSpace(helper, id, of) || of != zoneGroup)
      throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  }
  // The zone grows towards the start of its disk, over what lies in front of it: its group is a
  // basic disk's, which lists its spaces by where they start. What the room and the volumes named
  // there cannot make is refused with both sizes, also where none is named: a zone with nothing in
  // front of it has only its own bytes.
  const auto spaces = GetGroup(helper, zoneGroup)->Spaces();
  const GroupVolumes inFront = CollectGroupVolumes(view, spaces.first(at), selected);
  if (const std::uint64_t available = current + inFront.Unallocated + inFront.Givable;
      size > available)
    throw Common::Error(Code::SizeUnavailable,
                        Format(Msg::HszSizeUnavailable, ZoneSizeText(size, SizeRounding::Up),
                               ZoneSizeText(available, SizeRounding::Down)));
  if (selected.empty())
    throw Common::Error(Code::NoVolumesSelected, Msg::HszNoVolumesSelected);
  GroupName groupName;
  if (!GetGroupName(helper, zoneGroup, groupName))
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);

  const std::uint64_t need = size - current;
  if (ReadRoomInFront(helper.GetMachine(), *zone).Bytes >= need) {
    GrowZone(diskManager, view, size);
    return;
  }

  // What the unallocated space lacks, the selected volumes give; the zone then takes all the room
  // that lies in front of it.
  const bool shortOfSpace = inFront.Unallocated < need;
  DoVolumesResize(diskManager, view, groupName, inFront.Volumes,
                  shortOfSpace ? inFront.Shrinkable : Strids{}, need);
  std::size_t grown = 0;
  std::size_t place = 0;
  const TargetHelper now(view);
  const ModelSpace moved = FindZone(diskManager, view, nullptr, grown, place);
  const std::uint64_t room = moved.Bytes() + ReadRoomInFront(now.GetMachine(), moved).Bytes;
  GrowZone(diskManager, view, shortOfSpace ? room : size, &groupName);
}

/// Shrinks the zone to `size`, keeping its end, and returns what it frees and the name of its
/// group. The zone is never planned below its minimum, nor below what it holds.
std::uint64_t ShrinkZonePartition(const DiskManager_Proxy& diskManager, DiskModel& view,
                                  std::uint64_t size, GroupName& groupName) {
  const TargetStridHelper helper(diskManager, view);
  std::size_t group = 0;
  std::size_t at = 0;
  if (!FindHszSpaceInView(view, group, at) || !GetGroupName(helper, group, groupName))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  RequireMinimumSize(size);
  const TargetHelper current(view);
  const auto zone = GetSpace(current, group, at);
  if (const std::uint64_t held = zone->UsedBytes(); size < held)
    throw Common::Error(Code::SizeBelowData,
                        Format(Msg::HszSizeBelowData, ZoneSizeText(size, SizeRounding::Down),
                               ZoneSizeText(held, SizeRounding::Up)));

  // An offset counts from the start of the free piece right in front of the zone, where one is.
  const RoomInFront before = ReadRoomInFront(current.GetMachine(), *zone);
  const std::uint64_t bytes = zone->Bytes();
  const std::uint64_t kept = std::min(size, bytes);
  const std::uint64_t freed = bytes - kept;
  Context context{.Offset = freed, .Size = kept, .TargetSpaceId = zone->Id(), .Code = 2};
  if (before.Next)
    *context.Offset += before.Next->Size;
  ApplyContext(diskManager, view, context);
  return freed;
}

/// The strids of the volumes in front of the zone among `ids`; the others are passed over. The zone
/// keeps its end, so that what it frees lies in front of it.
Strids FindReceivers(const DiskManager_Proxy& diskManager, DiskModel& view,
                     const std::vector<std::uint32_t>& ids) {
  const TargetStridHelper helper(diskManager, view);
  std::size_t group = 0;
  std::size_t at = 0;
  if (!FindHszSpaceInView(view, group, at))
    throw Common::Error(Code::NoZone, Msg::HszNotFound);
  const auto inFront = GetGroup(helper, group)->Spaces().first(at);
  Strids receivers;
  for (const std::uint32_t id : ids) {
    const auto space = std::ranges::find_if(
        inFront, [id](const ModelSpace& candidate) { return candidate.Id() == id; });
    if (space != inFront.end() && space->IsVolume())
      receivers.push_back(space->Strid());
  }
  return receivers;
}

void PlanDecrease(const DiskManager_Proxy& diskManager, DiskModel& view,
                  const std::vector<std::uint32_t>& receivers, std::uint64_t size) {
  // The zone gives its room to none but the volumes of its disk, of which it is none.
  const Strids growing = FindReceivers(diskManager, view, receivers);
  GroupName groupName;
  const std::uint64_t freed = ShrinkZonePartition(diskManager, view, size, groupName);
  AllocateNewFreeSpace(diskManager, view, groupName, growing, freed);
}

void PlanGiveBack(const DiskManager_Proxy& diskManager, DiskModel& view,
                  const std::vector<HszShare>& shares, std::uint64_t size) {
  std::vector<std::uint32_t> ids;
  for (const HszShare& share : shares)
    ids.push_back(share.SpaceId);
  const Strids strids = FindReceivers(diskManager, view, ids);
  if (strids.size() != shares.size())
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  std::vector<VolumeGrowth> growths;
  std::uint64_t given = 0;
  for (std::size_t i = 0; i < shares.size(); ++i) {
    growths.push_back({strids[i], shares[i].Bytes});
    given += shares[i].Bytes;
  }
  GroupName groupName;
  if (given > ShrinkZonePartition(diskManager, view, size, groupName))
    throw Common::Error(Code::BadParameters, Msg::HszBadParameters);
  GiveFreedSpace(diskManager, view, groupName, growths);
}

}  // namespace

Common::Error PrepareHSZIncrease(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<std::uint32_t>& selected, std::uint64_t size) {
  return RunPlan(view, [&] { PlanIncrease(diskManager, view, selected, size); });
}

Common::Error PrepareHSZDecrease(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<std::uint32_t>& receivers, std::uint64_t size) {
  return RunPlan(view, [&] { PlanDecrease(diskManager, view, receivers, size); });
}

Common::Error PrepareHSZGiveBack(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<HszShare>& shares, std::uint64_t size) {
  return RunPlan(view, [&] { PlanGiveBack(diskManager, view, shares, size); });
}

}  // namespace DiskManagement
