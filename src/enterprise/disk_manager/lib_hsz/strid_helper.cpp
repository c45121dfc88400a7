#include "enterprise/disk_manager/lib_hsz/strid_helper.h"

#include <list>

#include "core/common/safe_assert.h"

namespace DiskManagement {

bool AreSameObjects(const TargetStridHelper& helper, const std::u16string& a,
                    const std::u16string& b) {
  if (a == b)
    return true;
  if (a.empty() || b.empty())
    return false;
  std::list<Object> objects{{.Strid = a}, {.Strid = b}};
  helper.GetDiskManager().ResolveStrids(helper.GetView(), objects).ThrowIfFailed();
  if (objects.size() != 2) {
    SAFE_ASSERT(objects.size() == 2 && "the disk manager changed the list of strids");
    return false;
  }
  return objects.front().ID && objects.back().ID && *objects.front().ID == *objects.back().ID;
}

std::optional<std::u16string> GenerateStrid(const TargetStridHelper& helper, std::uint32_t id) {
  std::list<Object> objects{{.ID = id}};
  helper.GetDiskManager().GenerateStrids(helper.GetView(), objects).ThrowIfFailed();
  if (objects.size() != 1) {
    SAFE_ASSERT(objects.size() == 1 && "the disk manager changed the list of objects");
    return std::nullopt;
  }
  return objects.front().Strid;
}

bool FindSpaceByVolumeStrid(const TargetStridHelper& helper, const std::u16string& strid,
                            std::size_t& group, std::size_t& space) {
  const auto& computer = helper.GetSearchedComputer();
  if (!computer || strid.empty())
    return false;
  for (std::size_t g = 0; g < computer->Groups.size(); ++g) {
    if (!computer->Groups[g])
      continue;
    const auto& spaces = computer->Groups[g]->Spaces;
    for (std::size_t s = 0; s < spaces.size(); ++s) {
      if (spaces[s] && spaces[s]->SpaceVolume &&
          AreSameObjects(helper, spaces[s]->SpaceVolume->Strid, strid)) {
        group = g;
        space = s;
        return true;
      }
    }
  }
  return false;
}

bool FindGroupIndexByDiskStrid(const TargetStridHelper& helper, const std::u16string& groupStrid,
                               std::size_t& group) {
  const auto& computer = helper.GetSearchedComputer();
  if (!computer)
    return false;
  for (std::size_t g = 0; g < computer->Groups.size(); ++g) {
    const auto& candidate = computer->Groups[g];
    if (!candidate || candidate->Disks.empty() || !candidate->Disks.front())
      continue;
    const auto strid = GenerateStrid(helper, candidate->Disks.front()->ID);
    if (strid && AreSameObjects(helper, *strid, groupStrid)) {
      group = g;
      return true;
    }
  }
  return false;
}

std::shared_ptr<DiskGroup> FindGroupByDiskStrid(const TargetStridHelper& helper,
                                                const std::u16string& groupStrid) {
  std::size_t group = 0;
  return FindGroupIndexByDiskStrid(helper, groupStrid, group) ? GetGroup(helper, group) : nullptr;
}

bool GetGroupDiskStrid(const TargetStridHelper& helper, std::size_t group, std::u16string& strid) {
  const auto found = GetGroup(helper, group);
  if (!found || found->Disks.empty() || !found->Disks.front())
    return false;
  auto generated = GenerateStrid(helper, found->Disks.front()->ID);
  if (!generated)
    return false;
  strid = std::move(*generated);
  return true;
}

bool GetSpaceVolumeStrid(const TargetStridHelper& helper, std::size_t group, std::uint32_t id,
                         std::u16string& strid) {
  const auto space = FindSpaceInGroup(helper, group, id);
  if (!space || !space->SpaceVolume)
    return false;
  strid = space->SpaceVolume->Strid;
  return true;
}

}  // namespace DiskManagement
