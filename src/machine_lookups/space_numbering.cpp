#include "machine_lookups/space_numbering.h"

#include <algorithm>

#include "definitions/types/disk/partition_style.h"
#include "machine_lookups/space_names.h"

namespace CommandLine {

using DiskManagement::Computer;
using DiskManagement::Disk;
using DiskManagement::Space;

namespace {

const std::vector<SpaceNumbering::SpacePtr> None;

/// A space where its piece on one disk starts, and where the walk met it.
struct Placed {
  std::uint64_t Start = 0;
  SpaceNumbering::SpacePtr Space;
};

template <typename Map>
const std::vector<SpaceNumbering::SpacePtr>& On(const Map& map, std::uint32_t diskId) {
  const auto found = map.find(diskId);
  return found == map.end() ? None : found->second;
}

SpaceNumbering::SpacePtr At(const std::vector<SpaceNumbering::SpacePtr>& spaces,
                            std::uint64_t place) {
  return place >= 1 && place <= spaces.size() ? spaces[place - 1] : nullptr;
}

/// The place of the space among `spaces`, from 1; 0 when it is not there.
std::uint32_t PlaceOf(const std::vector<SpaceNumbering::SpacePtr>& spaces, const Space* space) {
  const auto found = std::ranges::find(spaces, space, &SpaceNumbering::SpacePtr::get);
  return found == spaces.end() ? 0 : static_cast<std::uint32_t>(found - spaces.begin() + 1);
}

}  // namespace

SpaceNumbering::SpaceNumbering(const Computer& computer) {
  for (const auto& disk : computer.Disks) {
    if (disk)
      DiskNumbers.try_emplace(disk->ID, disk->NtNumber);
  }
  std::map<std::uint32_t, std::vector<Placed>> volumes;
  std::map<std::uint32_t, std::vector<Placed>> freeSpaces;
  for (const auto& group : computer.Groups) {
    if (!group)
      continue;
    const bool dynamic = DiskManagement::PartitionStyle::IsDynamic(group->Scheme);
    for (const SpacePtr& space : group->Spaces) {
      if (!space)
        continue;
      Walked.push_back(space);
      if (dynamic)
        Dynamic.push_back(space);
      auto& onDisks = space->SpaceVolume ? volumes : freeSpaces;
      // A space counts once on each disk that it has pieces on, where it starts there.
      std::map<std::uint32_t, std::uint64_t> starts;
      for (const auto& piece : space->SubDisks) {
        if (!piece)
          continue;
        const auto [kept, added] = starts.try_emplace(piece->DiskID, piece->Start);
        if (!added)
          kept->second = std::min(kept->second, piece->Start);
      }
      for (const auto& [diskId, start] : starts)
        onDisks[diskId].push_back({start, space});
    }
  }
  const auto order = [](std::map<std::uint32_t, std::vector<Placed>>& placed,
                        std::map<std::uint32_t, std::vector<SpacePtr>>& into) {
    for (auto& [diskId, spaces] : placed) {
      std::ranges::stable_sort(spaces, {}, &Placed::Start);
      std::vector<SpacePtr>& ordered = into[diskId];
      for (Placed& each : spaces)
        ordered.push_back(std::move(each.Space));
    }
  };
  order(volumes, Volumes);
  order(freeSpaces, FreeSpaces);
}

const std::vector<SpaceNumbering::SpacePtr>& SpaceNumbering::VolumesOn(std::uint32_t diskId) const {
  return On(Volumes, diskId);
}

const std::vector<SpaceNumbering::SpacePtr>& SpaceNumbering::FreeSpacesOn(
    std::uint32_t diskId) const {
  return On(FreeSpaces, diskId);
}

SpaceNumbering::SpacePtr SpaceNumbering::VolumeAt(std::uint32_t diskId, std::uint64_t place) const {
  return At(VolumesOn(diskId), place);
}

SpaceNumbering::SpacePtr SpaceNumbering::FreeSpaceAt(std::uint32_t diskId,
                                                     std::uint64_t index) const {
  return At(FreeSpacesOn(diskId), index);
}

SpaceNumbering::SpacePtr SpaceNumbering::DynamicAt(std::uint64_t place) const {
  return At(Dynamic, place);
}

SpaceNumbering::SpacePtr SpaceNumbering::DynamicFreeAt(std::uint64_t index) const {
  std::uint64_t count = 0;
  for (const SpacePtr& space : Dynamic) {
    if (!space->SpaceVolume && ++count == index)
      return space;
  }
  return nullptr;
}

std::u16string SpaceNumbering::NameOn(const Space& space, const Disk& disk, bool byNumber) const {
  const Space* found = Find(space);
  if (!found)
    return {};
  if (!found->SpaceVolume) {
    const std::uint32_t index = PlaceOf(FreeSpacesOn(disk.ID), found);
    return index ? BasicFreeSpaceName(disk.NtNumber, index) : std::u16string();
  }
  const std::uint32_t place = PlaceOf(VolumesOn(disk.ID), found);
  if (!place)
    return {};
  return BasicVolumeName(disk.NtNumber, byNumber ? found->SpaceVolume->Number : place);
}

std::u16string SpaceNumbering::DynamicName(const Space& space) const {
  const Space* found = Find(space);
  std::uint32_t places = 0;
  std::uint32_t freeSpaces = 0;
  for (const SpacePtr& each : Dynamic) {
    ++places;
    freeSpaces += each->SpaceVolume ? 0 : 1;
    if (each.get() == found)
      return found->SpaceVolume ? DynamicVolumeName(places) : DynamicFreeSpaceName(freeSpaces);
  }
  return {};
}

std::u16string SpaceNumbering::NameOf(const Space& space, bool byNumber) const {
  const Space* found = Find(space);
  if (!found)
    return {};
  if (PlaceOf(Dynamic, found))
    return DynamicName(*found);
  const auto first =
      std::ranges::find_if(found->SubDisks, [](const auto& piece) { return !!piece; });
  if (first == found->SubDisks.end())
    return {};
  const auto number = DiskNumbers.find((*first)->DiskID);
  if (number == DiskNumbers.end())
    return {};
  Disk disk;
  disk.ID = number->first;
  disk.NtNumber = number->second;
  return NameOn(*found, disk, byNumber);
}

const Space* SpaceNumbering::Find(const Space& space) const {
  if (std::ranges::find(Walked, &space, &SpacePtr::get) != Walked.end())
    return &space;
  const auto byId =
      std::ranges::find(Walked, space.ID, [](const SpacePtr& each) { return each->ID; });
  return byId == Walked.end() ? nullptr : byId->get();
}

}  // namespace CommandLine
