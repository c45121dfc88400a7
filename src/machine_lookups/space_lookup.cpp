#include <algorithm>

#include "base/common/format.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/size.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_layout_walks.h"
#include "machine_lookups/disk_lookup_refusals.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "machine_lookups/space_numbering.h"
#include "messages/disk_volume_lookup.h"

// The spaces of the lookup: the volumes on a disk, by their numbers and their places, the free
// spaces, and a space found again in a later layout of the same view.

namespace CommandLine {

using Common::Error;
using Detail::DescribeVolume;
using Detail::FindAll;
using Detail::FindFirst;
using Detail::FirstDiskOfId;
using Detail::OneVolumeOf;
using DiskManagement::Computer;
using DiskManagement::Space;

namespace {

bool LiesOn(const Space& space, std::uint32_t diskId) {
  return space.SpaceVolume && HasPieceOn(space, diskId);
}

/// "1-2", or "2" for a disk that the layout does not list.
std::u16string PairText(const Computer& computer, std::uint32_t diskId, std::uint32_t number) {
  const DiskPtr disk = FirstDiskOfId(computer, diskId);
  const std::u16string volume = Utils::UIntToText(number);
  return disk ? Utils::UIntToText(disk->NtNumber) + u'-' + volume : volume;
}

}  // namespace

bool HasPieceOn(const Space& space, std::uint32_t diskId) {
  return std::ranges::any_of(space.SubDisks,
                             [&](const auto& piece) { return piece && piece->DiskID == diskId; });
}

SpacePtr FindSpaceByVolumeNumber(const Computer& computer, std::uint32_t diskId,
                                 std::uint32_t number) {
  return OneVolumeOf(computer,
                     FindAll(computer,
                             [&](const Space& space) {
                               return LiesOn(space, diskId) && space.SpaceVolume->Number == number;
                             }),
                     PairText(computer, diskId, number));
}

SpacePtr FindSpaceByIndex(const Computer& computer, std::uint32_t diskId, std::uint32_t index) {
  const SpaceNumbering numbering(computer);
  const std::vector<SpacePtr>& volumes = numbering.VolumesOn(diskId);
  // A disk that shows two volumes of one number shows one that is not there, and then the places
  // of those after it are not where the user counted them.
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    for (std::size_t j = i + 1; j < volumes.size(); ++j) {
      const std::uint32_t number = volumes[i]->SpaceVolume->Number;
      if (volumes[j]->SpaceVolume->Number != number)
        continue;
      const DiskPtr disk = FindDiskByID(computer, diskId);
      const std::vector<std::u16string> both = {DescribeVolume(computer, *volumes[i]),
                                                DescribeVolume(computer, *volumes[j])};
      throw Error(Code::InvalidArgument,
                  Format(Msg::DiskVolumesAmbiguous, disk ? disk->NtNumber : diskId, number,
                         Utils::Join(both)));
    }
  }
  return numbering.VolumeAt(diskId, index);
}

SpacePtr FindSameSpace(const Computer& now, const Computer& before, const Space& space) {
  if (space.SpaceVolume) {
    const std::u16string& strid = space.SpaceVolume->Strid;
    if (strid.empty())
      return nullptr;
    return OneVolumeOf(now,
                       FindAll(now,
                               [&](const Space& candidate) {
                                 return candidate.SpaceVolume &&
                                        candidate.SpaceVolume->Strid == strid;
                               }),
                       strid);
  }
  // Disk IDs are the view's numbers too; the strid is what stays.
  const auto diskStrid = [](const Computer& computer, std::uint32_t diskId) {
    const DiskPtr disk = FindDiskByID(computer, diskId);
    return disk ? disk->Strid : std::u16string();
  };
  const auto liesWithin = [&](const auto& piece) {
    const std::u16string disk = piece ? diskStrid(now, piece->DiskID) : std::u16string();
    return !disk.empty() && std::ranges::any_of(space.SubDisks, [&](const auto& outer) {
      return outer && diskStrid(before, outer->DiskID) == disk && outer->Start <= piece->Start &&
             piece->Start + piece->Size <= outer->Start + outer->Size;
    });
  };
  return FindFirst(now, [&](const auto&, const Space& candidate) {
    return !candidate.SpaceVolume && !candidate.SubDisks.empty() &&
           std::ranges::all_of(candidate.SubDisks, liesWithin);
  });
}

SpacePtr GetPlannedSpaceNow(const Computer& now, const Computer& planned, std::uint32_t plannedId) {
  // Each change may renumber the spaces, and a disk manager may give an old ID to another space:
  // only what stays of the space (its volume, or the free space left within it) finds it again.
  const SpacePtr named = OneVolumeOf(
      planned, FindAll(planned, [&](const Space& space) { return space.ID == plannedId; }),
      Utils::UIntToText(plannedId));
  if (!named)
    throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);
  if (SpacePtr found = FindSameSpace(now, planned, *named))
    return found;
  throw Error(Code::SpaceNotFound, Msg::VolumeTargetTaken);
}

SpacePtr FindOneVolume(
    const Computer& computer,
    const std::function<bool(const DiskManagement::Volume&, const Space&)>& matches,
    std::u16string_view named) {
  return OneVolumeOf(computer,
                     FindAll(computer,
                             [&](const Space& space) {
                               return space.SpaceVolume && matches(*space.SpaceVolume, space);
                             }),
                     named);
}

SpacePtr FindUnallocatedSpace(const Computer& computer, std::uint32_t diskId, std::uint32_t index) {
  return SpaceNumbering(computer).FreeSpaceAt(diskId, index);
}

SpacePtr FindUnallocatedSpaceAt(const Computer& computer, std::uint32_t diskId,
                                std::optional<Utils::Size>& start) {
  // The sectors are the disk's own, whatever another disk of its group tells.
  const std::uint32_t sector = DiskManagement::SectorOf(computer, diskId);
  return FindFirst(computer, [&](const DiskManagement::DiskGroup&, const Space& space) {
    if (space.SpaceVolume || !HasPieceOn(space, diskId))
      return false;
    if (!start)
      return true;
    // An offset counts from the free space's start, its first piece: one on another disk is no
    // place on this one.
    const auto& first = space.SubDisks.front();
    if (!first || first->DiskID != diskId)
      return false;
    const std::uint64_t offset = Utils::SizeToBytes(*start, sector);
    // The first byte of a free space belongs to it: that is where listings say it starts.
    if (offset < first->Start || offset - first->Start >= first->Size)
      return false;
    start = Utils::Size{offset - first->Start, Utils::SizeMeasureUnit::Bytes};
    return true;
  });
}

}  // namespace CommandLine
