#include "domains/secure_zone/disk_helper.h"

#include "definitions/types/disk/partition_style.h"

namespace DiskManagement {
namespace {

const FileSystem* GetFileSystem(const Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->VolumeFileSystem.get() : nullptr;
}

}  // namespace

std::size_t GetSpaceCount(const Helper& helper, std::size_t group) {
  const auto found = GetGroup(helper, group);
  return found ? found->Spaces.size() : 0;
}

std::shared_ptr<DiskGroup> GetGroup(const Helper& helper, std::size_t group) {
  const auto& computer = helper.GetComputer();
  if (!computer || group >= computer->Groups.size())
    return nullptr;
  return computer->Groups[group];
}

std::shared_ptr<Space> GetSpace(const Helper& helper, std::size_t group, std::size_t space) {
  const auto found = GetGroup(helper, group);
  if (!found || space >= found->Spaces.size())
    return nullptr;
  return found->Spaces[space];
}

bool FindObjectIndices(const Helper& helper, std::uint32_t id, std::size_t& group,
                       std::size_t& space) {
  const auto& computer = helper.GetComputer();
  if (!computer)
    return false;
  for (std::size_t g = 0; g < computer->Groups.size(); ++g) {
    const auto& candidate = computer->Groups[g];
    if (!candidate)
      continue;
    if (candidate->ID == id) {
      group = g;
      space = 0;
      return true;
    }
    for (std::size_t s = 0; s < candidate->Spaces.size(); ++s) {
      if (candidate->Spaces[s] && candidate->Spaces[s]->ID == id) {
        group = g;
        space = s;
        return true;
      }
    }
  }
  return false;
}

std::shared_ptr<Space> FindSpaceById(const Helper& helper, std::uint32_t id) {
  std::size_t group = 0;
  std::size_t space = 0;
  if (!FindObjectIndices(helper, id, group, space))
    return nullptr;
  if (GetGroup(helper, group)->ID == id)
    return nullptr;
  return GetSpace(helper, group, space);
}

bool FindGroupIndexOfSpace(const Helper& helper, std::uint32_t id, std::size_t& group) {
  std::size_t g = 0;
  std::size_t s = 0;
  if (!FindObjectIndices(helper, id, g, s) || GetGroup(helper, g)->ID == id)
    return false;
  group = g;
  return true;
}

bool GetDiskPosition(const Helper& helper, std::uint32_t id, std::uint32_t& position) {
  const auto& computer = helper.GetComputer();
  if (!computer)
    return false;
  for (std::size_t d = 0; d < computer->Disks.size(); ++d) {
    if (computer->Disks[d] && computer->Disks[d]->ID == id) {
      position = static_cast<std::uint32_t>(d + 1);
      return true;
    }
  }
  return false;
}

std::shared_ptr<Disk> FindDiskById(const Helper& helper, std::uint32_t id) {
  std::uint32_t position = 0;
  if (!GetDiskPosition(helper, id, position))
    return nullptr;
  return helper.GetComputer()->Disks[position - 1];
}

std::shared_ptr<Space> FindSpaceInGroup(const Helper& helper, std::size_t group, std::uint32_t id) {
  const auto found = GetGroup(helper, group);
  if (!found)
    return nullptr;
  for (const auto& space : found->Spaces) {
    if (space && space->ID == id)
      return space;
  }
  return nullptr;
}

bool IsCompositeScheme(std::u16string_view scheme) {
  return PartitionStyle::IsDynamic(scheme);
}

bool HasVolume(const Space& space) {
  return space.SpaceVolume != nullptr;
}

bool IsUnallocatedSpace(const Space& space) {
  return !HasVolume(space);
}

bool HasFileSystemErrors(const Space& space) {
  return HasFileSystem(space) && !GetFileSystem(space)->FSErrors.empty();
}

std::u16string GetVolumeStrid(const Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->Strid : std::u16string();
}

}  // namespace DiskManagement
