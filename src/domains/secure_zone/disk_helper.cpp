#include "domains/secure_zone/disk_helper.h"

#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/disk_reckoning.h"

namespace DiskManagement {

std::size_t GetSpaceCount(const Helper& helper, std::size_t group) {
  const auto found = GetGroup(helper, group);
  return found ? found->Spaces().size() : 0;
}

std::optional<ModelGroup> GetGroup(const Helper& helper, std::size_t group) {
  const auto groups = helper.GetMachine().Groups();
  if (group >= groups.size())
    return std::nullopt;
  return groups[group];
}

std::optional<ModelSpace> GetSpace(const Helper& helper, std::size_t group, std::size_t space) {
  const auto found = GetGroup(helper, group);
  if (!found || space >= found->Spaces().size())
    return std::nullopt;
  return found->Spaces()[space];
}

bool FindObjectIndices(const Helper& helper, std::uint32_t id, std::size_t& group,
                       std::size_t& space) {
  const auto groups = helper.GetMachine().Groups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (groups[g].Id() == id) {
      group = g;
      space = 0;
      return true;
    }
    const auto spaces = groups[g].Spaces();
    for (std::size_t s = 0; s < spaces.size(); ++s) {
      if (spaces[s].Id() == id) {
        group = g;
        space = s;
        return true;
      }
    }
  }
  return false;
}

std::optional<ModelSpace> FindSpaceById(const Helper& helper, std::uint32_t id) {
  std::size_t group = 0;
  std::size_t space = 0;
  if (!FindObjectIndices(helper, id, group, space) || GetGroup(helper, group)->Id() == id)
    return std::nullopt;
  return GetSpace(helper, group, space);
}

bool FindGroupIndexOfSpace(const Helper& helper, std::uint32_t id, std::size_t& group) {
  std::size_t g = 0;
  std::size_t s = 0;
  if (!FindObjectIndices(helper, id, g, s) || GetGroup(helper, g)->Id() == id)
    return false;
  group = g;
  return true;
}

bool GetDiskPosition(const Helper& helper, std::uint32_t id, std::uint32_t& position) {
  const auto disks = helper.GetMachine().Disks();
  for (std::size_t d = 0; d < disks.size(); ++d) {
    if (disks[d].Id() == id) {
      position = static_cast<std::uint32_t>(d + 1);
      return true;
    }
  }
  return false;
}

std::optional<ModelDisk> FindDiskById(const Helper& helper, std::uint32_t id) {
  std::uint32_t position = 0;
  if (!GetDiskPosition(helper, id, position))
    return std::nullopt;
  return helper.GetMachine().Disks()[position - 1];
}

std::optional<ModelSpace> FindSpaceInGroup(const Helper& helper, std::size_t group,
                                           std::uint32_t id) {
  const auto found = GetGroup(helper, group);
  if (!found)
    return std::nullopt;
  for (const ModelSpace& space : found->Spaces()) {
    if (space.Id() == id)
      return space;
  }
  return std::nullopt;
}

bool IsCompositeScheme(std::u16string_view scheme) {
  return PartitionStyle::IsDynamic(scheme);
}

bool HasVolume(const ModelSpace& space) {
  return space.IsVolume();
}

bool IsUnallocatedSpace(const ModelSpace& space) {
  return !space.IsVolume();
}

std::u16string GetVolumeStrid(const ModelSpace& space) {
  return space.Strid();
}

bool HasVolume(const Space& space) {
  return space.SpaceVolume != nullptr;
}

bool HasFileSystemErrors(const Space& space) {
  return HasFileSystem(space) && !space.SpaceVolume->VolumeFileSystem->FSErrors.empty();
}

std::u16string GetVolumeStrid(const Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->Strid : std::u16string();
}

}  // namespace DiskManagement
