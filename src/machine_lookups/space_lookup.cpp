#include <algorithm>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/size.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_layout_walks.h"
#include "machine_lookups/disk_lookup_refusals.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

// The spaces of the lookup: the volumes on a disk, by their numbers and their places, the free
// spaces, and a space found again in a later layout of the same view.

namespace CommandLine {

using Common::Error;
using Detail::DescribeVolume;
using Detail::FindAll;
using Detail::FindFirst;
using Detail::OneVolumeOf;

namespace {

bool LiesOn(const ModelSpace& space, std::uint32_t diskId) {
  return space.IsVolume() && space.HasPieceOn(diskId);
}

/// "1-2", or "2" for a disk that the layout does not list.
std::u16string PairText(const ModelMachine& machine, std::uint32_t diskId, std::uint32_t number) {
  const FoundDisk disk = machine.DiskOfId(diskId);
  const std::u16string volume = Utils::UIntToText(number);
  return disk ? Utils::UIntToText(disk->Number()) + u'-' + volume : volume;
}

}  // namespace

FoundSpace FindSpaceByVolumeNumber(const ModelMachine& machine, std::uint32_t diskId,
                                   std::uint32_t number) {
  return OneVolumeOf(FindAll(machine,
                             [&](const ModelSpace& space) {
                               return LiesOn(space, diskId) && space.Number() == number;
                             }),
                     PairText(machine, diskId, number));
}

FoundSpace FindSpaceByIndex(const ModelMachine& machine, std::uint32_t diskId,
                            std::uint32_t index) {
  const std::span<const ModelSpace> volumes = machine.VolumesOn(diskId);
  // A disk that shows two volumes of one number shows one that is not there, and then the places
  // of those after it are not where the user counted them.
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    for (std::size_t j = i + 1; j < volumes.size(); ++j) {
      const std::uint32_t number = volumes[i].Number();
      if (volumes[j].Number() != number)
        continue;
      const FoundDisk disk = FindDiskByID(machine, diskId);
      const std::vector<std::u16string> both = {DescribeVolume(volumes[i]),
                                                DescribeVolume(volumes[j])};
      throw Error(Code::InvalidArgument,
                  Format(Msg::DiskVolumesAmbiguous, disk ? disk->Number() : diskId, number,
                         Utils::Join(both)));
    }
  }
  return machine.VolumeAt(diskId, index);
}

FoundSpace FindSameSpace(const ModelMachine& now, const ModelMachine& before,
                         const ModelSpace& space) {
  if (space.IsVolume()) {
    const std::u16string& strid = space.Strid();
    if (strid.empty())
      return std::nullopt;
    return OneVolumeOf(FindAll(now,
                               [&](const ModelSpace& candidate) {
                                 return candidate.IsVolume() && candidate.Strid() == strid;
                               }),
                       strid);
  }
  // Disk IDs are the view's numbers too; the strid is what stays.
  const auto diskStrid = [](const ModelMachine& machine, std::uint32_t diskId) {
    const FoundDisk disk = FindDiskByID(machine, diskId);
    return disk ? disk->Strid() : std::u16string();
  };
  const auto liesWithin = [&](const DiskManagement::ModelPiece& piece) {
    const std::u16string disk = diskStrid(now, piece.DiskId);
    return !disk.empty() &&
           std::ranges::any_of(space.Pieces(), [&](const DiskManagement::ModelPiece& outer) {
             return diskStrid(before, outer.DiskId) == disk && outer.Start <= piece.Start &&
                    piece.Start + piece.Size <= outer.Start + outer.Size;
           });
  };
  return FindFirst(now, [&](const ModelSpace& candidate) {
    return !candidate.IsVolume() && !candidate.Pieces().empty() &&
           std::ranges::all_of(candidate.Pieces(), liesWithin);
  });
}

ModelSpace GetPlannedSpaceNow(const ModelMachine& now, const ModelMachine& planned,
                              std::uint32_t plannedId) {
  // Each change may renumber the spaces, and a disk manager may give an old ID to another space:
  // only what stays of the space (its volume, or the free space left within it) finds it again.
  const FoundSpace named = OneVolumeOf(
      FindAll(planned, [&](const ModelSpace& space) { return space.Id() == plannedId; }),
      Utils::UIntToText(plannedId));
  if (!named)
    throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);
  if (FoundSpace found = FindSameSpace(now, planned, *named))
    return *found;
  throw Error(Code::SpaceNotFound, Msg::VolumeTargetTaken);
}

FoundSpace FindOneVolume(const ModelMachine& machine,
                         const std::function<bool(const ModelVolume&, const ModelSpace&)>& matches,
                         std::u16string_view named) {
  return OneVolumeOf(FindAll(machine,
                             [&](const ModelSpace& space) {
                               return space.IsVolume() && matches(*space.Volume(), space);
                             }),
                     named);
}

FoundSpace FindUnallocatedSpace(const ModelMachine& machine, std::uint32_t diskId,
                                std::uint32_t index) {
  return machine.FreeSpaceAt(diskId, index);
}

FoundSpace FindUnallocatedSpaceAt(const ModelMachine& machine, std::uint32_t diskId,
                                  std::optional<Utils::Size>& start) {
  // The sectors in which `list disks` prints the start of each free space of the disk.
  const FoundDisk disk = machine.DiskOfId(diskId);
  const std::uint32_t sector = disk ? disk->CountSector() : 0;
  return FindFirst(machine, [&](const ModelSpace& space) {
    if (space.IsVolume() || !space.HasPieceOn(diskId))
      return false;
    if (!start)
      return true;
    // An offset counts from the free space's start, its first piece: one on another disk is no
    // place on this one.
    const DiskManagement::ModelPiece& first = space.Pieces().front();
    if (first.DiskId != diskId)
      return false;
    const std::uint64_t offset = Utils::SizeToBytes(*start, sector);
    // The first byte of a free space belongs to it: that is where listings say it starts.
    if (offset < first.Start || offset - first.Start >= first.Size)
      return false;
    start = Utils::Size{offset - first.Start, Utils::SizeMeasureUnit::Bytes};
    return true;
  });
}

}  // namespace CommandLine
