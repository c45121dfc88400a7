#include "machine_lookups/space_numbering.h"

#include <algorithm>

#include "domains/disk_new_view/disk_model_facts.h"
#include "machine_lookups/space_names.h"

namespace CommandLine {

using DiskManagement::ModelDisk;
using DiskManagement::ModelSpace;

namespace {

/// The name of the space on the disk of that ID and number.
std::u16string NameOnDisk(const ModelSpace& space, std::uint32_t diskId, std::uint64_t diskNumber,
                          bool byNumber) {
  const std::uint32_t place = space.PlaceOn(diskId);
  if (!place)
    return {};
  if (!space.IsVolume())
    return BasicFreeSpaceName(diskNumber, place);
  return BasicVolumeName(diskNumber, byNumber ? space.Number() : place);
}

const std::vector<SpaceNumbering::SpacePtr> None;

template <typename Map>
const std::vector<SpaceNumbering::SpacePtr>& On(const Map& map, std::uint32_t diskId) {
  const auto found = map.find(diskId);
  return found == map.end() ? None : found->second;
}

}  // namespace

std::u16string NameOn(const ModelSpace& space, const ModelDisk& disk, bool byNumber) {
  return NameOnDisk(space, disk.Id(), disk.Number(), byNumber);
}

std::u16string DynamicName(const ModelSpace& space) {
  if (const std::uint32_t free = space.DynamicFreePlace())
    return DynamicFreeSpaceName(free);
  const std::uint32_t place = space.DynamicPlace();
  return place ? DynamicVolumeName(place) : std::u16string();
}

std::u16string NameOf(const ModelSpace& space, bool byNumber) {
  if (space.DynamicPlace())
    return DynamicName(space);
  const std::optional<ModelDisk> disk = space.FirstDisk();
  return disk ? NameOn(space, *disk, byNumber) : std::u16string();
}

SpaceNumbering::SpaceNumbering(const DiskManagement::Computer& computer)
  : Machine(DiskManagement::FactsOf(computer)) {
  for (const auto& group : computer.Groups) {
    for (const SpacePtr& space : group ? group->Spaces : std::vector<SpacePtr>()) {
      if (space)
        Walked.push_back(space);
    }
  }
  for (const ModelSpace& space : Machine.Spaces()) {
    for (const DiskManagement::ModelPiece& piece : space.Pieces()) {
      auto& into = space.IsVolume() ? Volumes : FreeSpaces;
      if (!into.contains(piece.DiskId))
        into[piece.DiskId] = RecordsOf(space.IsVolume() ? Machine.VolumesOn(piece.DiskId)
                                                        : Machine.FreeSpacesOn(piece.DiskId));
    }
  }
  Dynamic = RecordsOf(Machine.DynamicSpaces());
}

std::vector<SpaceNumbering::SpacePtr> SpaceNumbering::RecordsOf(
    std::span<const ModelSpace> spaces) const {
  std::vector<SpacePtr> records;
  for (const ModelSpace& space : spaces) {
    const auto place = std::ranges::find(Machine.Spaces(), space) - Machine.Spaces().begin();
    records.push_back(Walked[static_cast<std::size_t>(place)]);
  }
  return records;
}

const std::vector<SpaceNumbering::SpacePtr>& SpaceNumbering::VolumesOn(std::uint32_t diskId) const {
  return On(Volumes, diskId);
}

const std::vector<SpaceNumbering::SpacePtr>& SpaceNumbering::FreeSpacesOn(
    std::uint32_t diskId) const {
  return On(FreeSpaces, diskId);
}

namespace {

SpaceNumbering::SpacePtr At(const std::vector<SpaceNumbering::SpacePtr>& spaces,
                            std::uint64_t place) {
  return place >= 1 && place <= spaces.size() ? spaces[place - 1] : nullptr;
}

}  // namespace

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
  const std::optional<ModelSpace> found = Machine.DynamicFreeAt(index);
  return found ? RecordsOf(std::span(&*found, 1)).front() : nullptr;
}

std::u16string SpaceNumbering::NameOn(const DiskManagement::Space& space,
                                      const DiskManagement::Disk& disk, bool byNumber) const {
  const std::optional<ModelSpace> found = Find(space);
  return found ? NameOnDisk(*found, disk.ID, disk.NtNumber, byNumber) : std::u16string();
}

std::u16string SpaceNumbering::DynamicName(const DiskManagement::Space& space) const {
  const std::optional<ModelSpace> found = Find(space);
  return found ? CommandLine::DynamicName(*found) : std::u16string();
}

std::u16string SpaceNumbering::NameOf(const DiskManagement::Space& space, bool byNumber) const {
  const std::optional<ModelSpace> found = Find(space);
  return found ? CommandLine::NameOf(*found, byNumber) : std::u16string();
}

std::optional<ModelSpace> SpaceNumbering::Find(const DiskManagement::Space& space) const {
  auto found = std::ranges::find(Walked, &space, &SpacePtr::get);
  if (found == Walked.end())
    found = std::ranges::find(Walked, space.ID, [](const SpacePtr& each) { return each->ID; });
  if (found == Walked.end())
    return std::nullopt;
  return Machine.Spaces()[static_cast<std::size_t>(found - Walked.begin())];
}

}  // namespace CommandLine
