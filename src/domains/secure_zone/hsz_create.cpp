#include <algorithm>
#include <span>

#include "base/common/format.h"
#include "definitions/types/disk/partition_style.h"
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

/// How far a new GPT disk may fall short of the size asked: its own tables take about that much.
constexpr std::uint64_t GptAllowance = (128ULL << 20) + 33'792;

struct ZonePartition {
  bool UseWholeFreeSpace = false;
  std::u16string Password;
};

/// The bytes of the free room at the end of the group's disk, a group of the machine: the space
/// listed last, which must be unallocated, and the free room right in front of it, however the
/// disk manager split it.
std::uint64_t RoomAtTheEnd(const ModelMachine& machine, std::span<const ModelSpace> spaces) {
  const auto last = LastSpace(spaces);
  if (!last || last->IsVolume())
    return 0;
  return last->Room() + ReadRoomInFront(machine, *last).Bytes;
}

/// Makes the zone at the end of the group's last space, which must be unallocated, and grows it
/// over the free spaces in front of it where that space alone is smaller than the zone. The group
/// is found again after the volumes have moved, and must still be that of the disk the plan began
/// on.
void CreateZonePartition(const ZonePartition& options, const DiskManager_Proxy& diskManager,
                         DiskModel& view, const GroupName& groupName, std::uint64_t size) {
  const TargetStridHelper helper(diskManager, view);
  const auto spaces = GetGroup(helper, FindNamedGroup(helper, groupName))->Spaces();
  // The zone goes at the end of the disk: the space listed last must lie there.
  const auto lastSpace = LastSpace(spaces);
  if (!lastSpace)
    throw Common::Error(Code::NoFreeSpace, Msg::HszNoFreeSpace);
  const ModelSpace& last = *lastSpace;
  if (last.IsVolume())
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);
  const std::uint64_t room = RoomAtTheEnd(helper.GetMachine(), spaces);
  if (options.UseWholeFreeSpace)
    size = room;
  // The zone is laid at the end of the last free space's room, which its piece gives.
  const std::uint64_t lastRoom = last.Room();
  if (lastRoom == 0) {
    if (room > 0)
      StopAtEmptyLastSpace(last, room);
    throw Common::Error(Code::NoFreeSpace, Msg::HszNoFreeSpace);
  }
  if (size > room)
    throw Common::Error(Code::SizeUnavailable,
                        Format(Msg::HszSizeUnavailable, ZoneSizeText(size, SizeRounding::Up),
                               ZoneSizeText(room, SizeRounding::Down)));

  const std::uint64_t first = std::min(size, lastRoom);
  // The zone is of the partition style of its disk: the free space's group's.
  const std::u16string_view style = last.Style();
  Context context{.Offset = lastRoom - first,
                  .Size = first,
                  .FileSystemType = std::u16string(HszFileSystem),
                  .PartitionType = std::u16string(style),
                  .Label = std::u16string(HszLabel),
                  .Primary = style == PartitionStyle::Gpt,
                  .TargetSpaceId = last.Id(),
                  .Password = options.Password,
                  .Code = 1};
  ApplyContext(diskManager, view, context);
  GrowZone(diskManager, view, size, &groupName);
}

void PlanCreation(const DiskManager_Proxy& diskManager, DiskModel& view,
                  const std::vector<std::uint32_t>& selected, std::uint64_t size,
                  const std::u16string& password,
                  const std::function<bool()>& isUefiBootAvailable) {
  // A zone that is there is told first: no other answer could make a second, and the volumes or
  // the size asked would send the user after what does not matter. Giving blank disks a table
  // makes no zone, so nothing below changes what this finds.
  if (HasHsz(view))
    throw Common::Error(Code::ZoneExists, Msg::HszExists);
  if (selected.empty())
    throw Common::Error(Code::NoVolumesSelected, Msg::HszNoVolumesSelected);
  RequireMinimumSize(size);

  TargetStridHelper helper(diskManager, view);
  std::size_t group = 0;
  GroupName groupName;
  if (!FindGroupIndexOfSpace(helper, selected.front(), group) ||
      !GetGroupName(helper, group, groupName))
    throw Common::Error(Code::VolumesNotFound, Msg::HszVolumesNotFound);

  std::list<Object> blankDisks;
  CollectUninitializedDisks(blankDisks, diskManager, view, *GetGroup(helper, group))
      .ThrowIfFailed();
  std::u16string_view style = PartitionStyle::None;
  if (!blankDisks.empty()) {
    style =
        isUefiBootAvailable && isUefiBootAvailable() ? PartitionStyle::Gpt : PartitionStyle::Mbr;
    ConvertDisks(diskManager, view, blankDisks, style).ThrowIfFailed();
    helper.ResetFromView(view);
  }
  const auto zoneGroup = GetGroup(helper, group);
  if (!zoneGroup)
    throw Common::Error(Code::BadView, Msg::HszBadView);
  CheckDisks(*zoneGroup).ThrowIfFailed();
  const auto spaces = zoneGroup->Spaces();
  if (spaces.empty())
    throw Common::Error(Code::BadView, Msg::HszBadView);

  const ZonePartition ofSize{.UseWholeFreeSpace = false, .Password = password};
  if (RoomAtTheEnd(helper.GetMachine(), spaces) >= size) {
    CreateZonePartition(ofSize, diskManager, view, groupName, size);
    return;
  }

  const GroupVolumes onDisk = CollectGroupVolumes(view, spaces, selected);

  if (onDisk.Unallocated >= size) {
    DoVolumesResize(diskManager, view, groupName, onDisk.Volumes, {}, size);
    CreateZonePartition(ofSize, diskManager, view, groupName, size);
    return;
  }
  if (onDisk.Shrinkable.empty()) {
    // A disk that has just got its tables is all unallocated: what it lacks is what they took.
    if (style != PartitionStyle::Gpt || size > onDisk.Unallocated + GptAllowance)
      throw Common::Error(Code::ZoneTooLarge,
                          Format(Msg::HszSizeTooLarge, ZoneSizeText(size, SizeRounding::Up),
                                 ZoneSizeText(onDisk.Unallocated, SizeRounding::Down)));
    size = onDisk.Unallocated;
  } else if (const std::uint64_t available = onDisk.Unallocated + onDisk.Givable;
             size > available) {
    // The volumes would give all they have free, and the zone would still be smaller than asked.
    throw Common::Error(Code::SizeUnavailable,
                        Format(Msg::HszSizeUnavailable, ZoneSizeText(size, SizeRounding::Up),
                               ZoneSizeText(available, SizeRounding::Down)));
  }
  DoVolumesResize(diskManager, view, groupName, onDisk.Volumes, onDisk.Shrinkable, size);
  CreateZonePartition({.UseWholeFreeSpace = true, .Password = password}, diskManager, view,
                      groupName, size);
}

}  // namespace

Common::Error PrepareHSZCreation(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<std::uint32_t>& selected, std::uint64_t size,
                                 const std::u16string& password,
                                 const std::function<bool()>& isUefiBootAvailable) {
  return RunPlan(view, [&] {
    PlanCreation(diskManager, view, selected, size, password, isUefiBootAvailable);
  });
}

}  // namespace DiskManagement
