#include "domains/secure_zone/hsz_support.h"

#include "base/common/format.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_planner.h"
#include "domains/secure_zone/hsz_steps.h"
#include "domains/secure_zone/strid_helper.h"
#include "domains/secure_zone/zone_size_text.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {

namespace {

/// The one reader of the zone's label: every other question of which space is the zone asks
/// FindHszSpace, which holds the label to one volume.
bool CarriesZoneLabel(const Space& space) {
  return space.SpaceVolume && space.SpaceVolume->VolumeFileSystem &&
         space.SpaceVolume->VolumeFileSystem->Label == HszLabel;
}

/// The volume as the refusal of a second zone names it.
std::u16string DescribeLabelled(const Space& space) {
  return Format(Msg::HszVolumeInPlan, space.SpaceVolume->Strid, space.ID);
}

}  // namespace

bool FindHszSpace(const std::shared_ptr<const Computer>& computer, std::size_t& group,
                  std::size_t& space) {
  group = 0;
  space = 0;
  if (!computer)
    return false;
  const Space* found = nullptr;
  for (std::size_t g = 0; g < computer->Groups.size(); ++g) {
    if (!computer->Groups[g])
      continue;
    const auto& spaces = computer->Groups[g]->Spaces;
    for (std::size_t s = 0; s < spaces.size(); ++s) {
      if (!spaces[s] || !CarriesZoneLabel(*spaces[s]))
        continue;
      // Only the label tells the zone: of two so labelled, either could be a volume of the user's
      // that a change of the zone would delete, shrink or grow.
      if (found)
        throw Common::Error(Code::SameObject,
                            Format(Msg::HszLabelledTwice, HszLabel, DescribeLabelled(*found),
                                   DescribeLabelled(*spaces[s])));
      found = spaces[s].get();
      group = g;
      space = s;
    }
  }
  return found != nullptr;
}

bool IsHszSpace(const DiskModel& view, const Space& space) {
  const auto zone = GetHszZoneTarget(view);
  return zone && zone.get() == &space;
}

bool FindHszSpaceInView(const DiskModel& view, std::size_t& group, std::size_t& space) {
  return FindHszSpace(view.SharedMachine(), group, space);
}

std::shared_ptr<Space> GetHszSpace(const std::shared_ptr<const Computer>& computer) {
  std::size_t group = 0;
  std::size_t space = 0;
  if (!FindHszSpace(computer, group, space))
    return nullptr;
  return computer->Groups[group]->Spaces[space];
}

std::shared_ptr<Space> GetHszZoneTarget(const DiskModel& view) {
  return GetHszSpace(view.SharedMachine());
}

bool GetHszIds(const std::shared_ptr<const Computer>& computer, std::uint32_t& groupId,
               std::uint32_t& spaceId) {
  std::size_t group = 0;
  std::size_t space = 0;
  if (!FindHszSpace(computer, group, space))
    return false;
  groupId = computer->Groups[group]->ID;
  spaceId = computer->Groups[group]->Spaces[space]->ID;
  return true;
}

bool HasHsz(const DiskModel& view) {
  return GetHszZoneTarget(view) != nullptr;
}

namespace {

const SubDisk* OnlyPiece(const Space& space) {
  return space.SubDisks.size() == 1 ? space.SubDisks.front().get() : nullptr;
}

}  // namespace

std::shared_ptr<Space> FreeSpaceBefore(std::span<const std::shared_ptr<Space>> spaces,
                                       std::size_t at) {
  if (at == 0 || at >= spaces.size() || !spaces[at] || !spaces[at - 1] ||
      !IsUnallocatedSpace(*spaces[at - 1]))
    return nullptr;
  const Space& free = *spaces[at - 1];
  const Space& next = *spaces[at];
  const SubDisk* before = OnlyPiece(free);
  const SubDisk* piece = OnlyPiece(next);
  if (before && piece && before->DiskID == piece->DiskID && before->Size <= piece->Start &&
      before->Start == piece->Start - before->Size)
    return spaces[at - 1];
  throw Common::Error(Code::Contradiction,
                      Format(Msg::HszFreeSpaceElsewhere, free.ID, before ? before->Start : 0,
                             before ? before->DiskID : 0, next.ID, piece ? piece->Start : 0,
                             piece ? piece->DiskID : 0));
}

RoomBefore FreeRoomBefore(std::span<const std::shared_ptr<Space>> spaces, std::size_t at) {
  RoomBefore room;
  for (std::size_t next = at; next > 0; --next) {
    const auto free = FreeSpaceBefore(spaces, next);
    if (!free)
      break;
    ++room.Spaces;
    room.Bytes += RoomOf(*free);
  }
  return room;
}

std::shared_ptr<Space> LastSpace(std::span<const std::shared_ptr<Space>> spaces) {
  if (spaces.empty() || !spaces.back())
    return nullptr;
  const Space& last = *spaces.back();
  const SubDisk* piece = OnlyPiece(last);
  for (const auto& other : spaces.first(spaces.size() - 1)) {
    const SubDisk* behind = other ? OnlyPiece(*other) : nullptr;
    if (!piece || (behind && behind->DiskID == piece->DiskID && behind->Start > piece->Start))
      throw Common::Error(Code::Contradiction,
                          Format(Msg::HszLastSpaceElsewhere, last.ID, piece ? piece->Start : 0,
                                 other ? other->ID : 0, behind ? behind->Start : 0));
  }
  return spaces.back();
}

void RequireMinimumSize(std::uint64_t size) {
  if (size < MinimumHszSize)
    throw Common::Error(Code::ZoneTooSmall,
                        Format(Msg::HszSizeTooSmall, ZoneSizeText(size, SizeRounding::Down),
                               ZoneSizeText(MinimumHszSize, SizeRounding::Up)));
}

Common::Error CheckForDiskCount(const DiskGroup& group) {
  if (group.Disks.size() != 1)
    return Common::Error(Code::NonBasicDisk, Msg::HszNonBasicDisk);
  for (const auto& space : group.Spaces) {
    if (space && space->SubDisks.size() != 1)
      return Common::Error(Code::NonBasicDisk, Msg::HszNonBasicDisk);
  }
  return {};
}

Common::Error CheckForDiskType(const DiskModel& model, const DiskGroup& group) {
  for (const auto& space : group.Spaces) {
    if (!space)
      continue;
    const std::u16string_view style = model.StyleOf(*space);
    if (style != PartitionStyle::Mbr && style != PartitionStyle::Gpt)
      return Common::Error(Code::NonBasicDisk, Msg::HszNonBasicDisk);
  }
  return {};
}

Common::Error CheckDisks(const DiskModel& model, const DiskGroup& group) {
  if (Common::Error failure = CheckForDiskCount(group))
    return failure;
  return CheckForDiskType(model, group);
}

Common::Error CollectUninitializedDisks(std::list<Object>& disks,
                                        const DiskManager_Proxy& diskManager, DiskModel& view,
                                        const DiskGroup& group) try {
  disks.clear();
  const TargetStridHelper helper(diskManager, view);
  for (const auto& disk : group.Disks) {
    if (!disk || disk->BaseSchema != PartitionStyle::None)
      continue;
    disks.push_back({.Strid = GenerateStrid(helper, disk->ID), .ID = disk->ID});
  }
  return {};
} catch (const Common::Error& failure) {
  return failure;
}

Common::Error ConvertDisks(const DiskManager_Proxy& diskManager, DiskModel& view,
                           const std::list<Object>& disks, std::u16string_view partitionStyle) {
  const ConvertDiskOptions options{.PsType = std::u16string(partitionStyle)};
  try {
    for (const Object& disk : disks) {
      auto converted =
          view.Change(DiskConversion{disk.ID.value_or(0), std::u16string(partitionStyle)});
      diskManager.ConvertDisk(converted, disk, options).ThrowIfFailed();
      view = converted.Hold();
    }
  } catch (const Common::Error& failure) {
    return failure;
  }
  return {};
}

void ApplyContext(const DiskManager_Proxy& diskManager, DiskModel& view, Context& context) {
  const Context asked = context;
  auto applied = view.Change(PartitionPlan{asked, context});
  diskManager.Apply(applied, context).ThrowIfFailed();
  view = applied.Hold();
}

}  // namespace DiskManagement
