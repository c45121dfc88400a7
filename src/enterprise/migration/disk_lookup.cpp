#include "enterprise/migration/disk_lookup.h"

#include <algorithm>

#include "core/common/format.h"
#include "core/common/number_text.h"
#include "core/common/safe_assert.h"
#include "core/common/trace.h"
#include "enterprise/command_line/utils/string_utils.h"
#include "enterprise/command_line/utils/value_text.h"
#include "enterprise/migration/request_preparation.h"
#include "enterprise/migration/restore_error_codes.h"
#include "messages/migration_restore.h"
#include "types/disk/partition_style.h"

namespace MigrationManagement {

using CommandLine::HasPieceOn;
using Common::Error;
using DiskManagement::Space;

namespace {

constexpr std::uint32_t FallbackSectorSize = 512;
constexpr std::u16string_view DynPrefix = u"dyn";
constexpr std::u16string_view UnallocatedDynAlias = u"unallocated-dyn";

DiskPtr FirstDiskOf(const DiskManagement::DiskGroup& group) {
  const auto disk = std::ranges::find_if(group.Disks, [](const DiskPtr& one) { return !!one; });
  return disk == group.Disks.end() ? nullptr : *disk;
}

bool Matches(const DiskManagement::Volume& found, const VolumeVariant& volume) {
  switch (volume.GetOptionType()) {
    case NumberKind:
      return found.Number == volume.GetVolumeNumber();
    case LetterKind:
      return found.Letter.size() == 1 && (found.Letter.front() & 0xFF) == volume.GetLetter();
    case GuidKind:
      return found.VolumeGuid == volume.GetGuid();
    default:
      return false;
  }
}

/// The group of the one volume that matches; null when none does. Volumes of two disks, or two of
/// one, that match throw, as the disk commands refuse them.
GroupPtr FindGroupOfMatch(const Computer& computer, const VolumeVariant& volume) {
  GroupPtr group;
  CommandLine::FindOneVolume(
      computer,
      [&](const DiskManagement::Volume& found, const Space&) { return Matches(found, volume); },
      VolumeText(volume), &group);
  return group;
}

SpacePtr FindSpaceByLetter(const Computer& computer, std::uint32_t diskId,
                           const VolumeVariant& volume) {
  return CommandLine::FindOneVolume(
      computer,
      [&](const DiskManagement::Volume& found, const Space& space) {
        return HasPieceOn(space, diskId) && Matches(found, volume);
      },
      VolumeText(volume));
}

std::u16string DiskNumbersText(const std::optional<std::vector<std::uint32_t>>& disks) {
  std::vector<std::u16string> numbers;
  for (const std::uint32_t number : disks.value_or(std::vector<std::uint32_t>{}))
    numbers.push_back(CommandLine::Utils::UIntToText(number));
  return CommandLine::Utils::Join(numbers);
}

}  // namespace

GroupPtr FindDynamicDiskGroup(const std::vector<GroupPtr>& groups) {
  const auto group = std::ranges::find_if(groups, [](const GroupPtr& one) {
    return one && DiskManagement::PartitionStyle::IsDynamic(one->Scheme);
  });
  return group == groups.end() ? nullptr : *group;
}

bool HasDynamicDiskGroup(const std::vector<GroupPtr>& groups) {
  return !!FindDynamicDiskGroup(groups);
}

bool SourceHasDynamicDiskGroup(const DiskManagement::View& view) {
  return view.Source && HasDynamicDiskGroup(view.Source->Groups);
}

SpacePtr FindSpaceByID(const Computer& computer, std::uint32_t spaceId) {
  for (const GroupPtr& group : computer.Groups) {
    for (const SpacePtr& space : group ? group->Spaces : std::vector<SpacePtr>{}) {
      if (space && space->SpaceVolume && space->ID == spaceId)
        return space;
    }
  }
  return nullptr;
}

DiskPtr GetDiskByID(const Computer& computer, std::uint32_t diskId) {
  if (DiskPtr disk = CommandLine::FindDiskByID(computer, diskId))
    return disk;
  throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
}

DiskPtr GetDisk(const Computer& computer, std::uint32_t number) {
  if (DiskPtr disk = CommandLine::FindDisk(computer, number))
    return disk;
  throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
}

std::uint32_t GetDiskID(const Computer& computer, std::uint32_t number) {
  return GetDisk(computer, number)->ID;
}

std::uint32_t GetSectorSize(const Computer& computer) {
  try {
    if (computer.Disks.empty() || !computer.Disks.front())
      throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
    const auto number = static_cast<std::uint32_t>(computer.Disks.front()->NtNumber);
    const GroupPtr group = CommandLine::FindGroupByDiskID(computer, GetDiskID(computer, number));
    const DiskPtr first = group ? FirstDiskOf(*group) : nullptr;
    if (!first)
      throw Error(Code::NoSectorSize, Msg::SectorSizeUnavailable);
    return first->SectorSize;
  } catch (const Error& error) {
    Common::TraceError(Common::TraceLevel::Warning, error);
    return FallbackSectorSize;
  }
}

SpacePtr FindUnallocatedSpaceForOffset(const Computer& computer, std::uint32_t diskId,
                                       OffsetRequest& offset) {
  for (const GroupPtr& group : computer.Groups) {
    for (const SpacePtr& space : group ? group->Spaces : std::vector<SpacePtr>{}) {
      if (!space || space->SpaceVolume || !HasPieceOn(*space, diskId))
        continue;
      if (offset.Absent)
        return space;
      // A group without disks gives no sector size, and so no place for an offset.
      const DiskPtr first = FirstDiskOf(*group);
      if (!first || space->SubDisks.empty() || !space->SubDisks.front())
        continue;
      const std::uint64_t bytes = SizeToBytes(offset.Offset, first->SectorSize);
      const DiskManagement::SubDisk& extent = *space->SubDisks.front();
      if (bytes <= extent.Start || bytes - extent.Start >= extent.Size)
        continue;
      DiskSize inside;
      inside.SetValue(bytes - extent.Start);
      inside.SetMeasureUnit(2);
      offset.Offset = inside;
      return space;
    }
  }
  return nullptr;
}

SpacePtr GetSpaceByAlias(const Computer& computer, const VolumeVariant& volume) {
  SAFE_ASSERT(volume.GetOptionType() == AliasKind && "Invalid use!");
  const std::u16string alias = volume.GetAlias();
  const std::u16string lower = CommandLine::Utils::ToLower(alias);
  const GroupPtr group = FindDynamicDiskGroup(computer.Groups);
  SpacePtr space;
  if (lower.starts_with(DynPrefix)) {
    SAFE_ASSERT(DynPrefix.size() < alias.size() && "Index out of range!");
    // A number that does not read, or that no space has, names nothing rather than another space.
    const std::optional<std::uint64_t> position =
        Common::ParseUnsigned(std::u16string_view(alias).substr(DynPrefix.size()));
    if (group && position && *position >= 1 && *position <= group->Spaces.size())
      space = group->Spaces[*position - 1];
  } else if (lower == UnallocatedDynAlias && group) {
    const auto free = std::ranges::find_if(
        group->Spaces, [](const SpacePtr& one) { return one && !one->SpaceVolume; });
    if (free != group->Spaces.end())
      space = *free;
  }
  if (!space)
    throw Error(Code::SpaceNotFound, Format(Msg::SpaceForVolumeNotFound, alias));
  return space;
}

std::pair<std::uint32_t, std::uint32_t> GetDiskVolumePair(
    const Computer& computer, const VolumeVariant& volume,
    const std::optional<std::vector<std::uint32_t>>& disks) {
  SAFE_ASSERT(volume.GetOptionType() != AliasKind &&
              "Invalid use! For alias type use GetSpaceIDByAlias");
  if (volume.GetOptionType() == DiskVolumeKind)
    return volume.GetDiskVolumeNumber();

  std::uint32_t diskNumber = 0;
  if (disks && !disks->empty()) {
    diskNumber = disks->back();
  } else {
    const GroupPtr group = FindGroupOfMatch(computer, volume);
    const auto disk = !group ? computer.Disks.end()
                             : std::ranges::find_if(computer.Disks, [&](const DiskPtr& one) {
                                 return one && one->GroupID == group->ID;
                               });
    if (disk == computer.Disks.end())
      throw Error(Code::NoDiskForVolume, Format(Msg::NoDiskForVolume, VolumeText(volume)));
    diskNumber = static_cast<std::uint32_t>((*disk)->NtNumber);
  }

  switch (volume.GetOptionType()) {
    case NumberKind:
      return {diskNumber, volume.GetVolumeNumber()};
    case LetterKind:
      return {diskNumber, GetVolumeNumber(FindSpaceByLetter(
                              computer, GetDiskID(computer, diskNumber), volume))};
    case GuidKind:
      return {diskNumber,
              GetVolumeNumber(CommandLine::FindVolumeByGuid(computer, volume.GetGuid()))};
    default:
      throw Error(Code::CannotDefineVolume,
                  Format(Msg::DiskVolumeUndefined, DiskNumbersText(disks), VolumeText(volume)));
  }
}

std::uint32_t GetVolumeNumber(const SpacePtr& space) {
  if (!space || !space->SpaceVolume)
    throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);
  return space->SpaceVolume->Number;
}

std::u16string VolumeText(const VolumeVariant& volume) {
  using CommandLine::Utils::UIntToText;
  switch (volume.GetOptionType()) {
    case LetterKind:
      return std::u16string(1, static_cast<char16_t>(volume.GetLetter()));
    case NumberKind:
      return UIntToText(volume.GetVolumeNumber());
    case DiskVolumeKind: {
      const auto [disk, number] = volume.GetDiskVolumeNumber();
      return UIntToText(disk) + u"-" + UIntToText(number);
    }
    case GuidKind:
      return Common::GuidToText(volume.GetGuid());
    case AliasKind:
      return volume.GetAlias();
    default:
      return std::u16string(Messages::GetText(Msg::UnsupportedVolumeForm));
  }
}

}  // namespace MigrationManagement
