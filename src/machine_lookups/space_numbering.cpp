#include "machine_lookups/space_numbering.h"

#include "machine_lookups/space_names.h"

namespace CommandLine {

using DiskManagement::ModelDisk;
using DiskManagement::ModelSpace;

std::u16string NameOn(const ModelSpace& space, const ModelDisk& disk, bool byNumber) {
  const std::uint32_t place = space.PlaceOn(disk.Id());
  if (!place)
    return {};
  if (!space.IsVolume())
    return BasicFreeSpaceName(disk.Number(), place);
  return BasicVolumeName(disk.Number(), byNumber ? space.Number() : place);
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

}  // namespace CommandLine
