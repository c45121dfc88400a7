/*
 * Looks up groups and spaces in the machine that a helper holds, and turns a failed lookup into
 * nullopt or false. Lookups by index rest on GetGroup, which checks the bound; lookups by ID ask
 * the machine for the space and then compare its group.
 */
#include "domains/secure_zone/disk_helper.h"

#include <algorithm>

#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/disk_reckoning.h"

namespace DiskManagement {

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

bool FindGroupIndexOfSpace(const Helper& helper, std::uint32_t id, std::size_t& group) {
  const auto space = helper.GetMachine().SpaceOfId(id);
  if (!space)
    return false;
  const auto groups = helper.GetMachine().Groups();
  const auto found = std::ranges::find(groups, space->Group());
  // Written before the result is known: if no group matches, `group` becomes the number of groups,
  // an index that GetGroup refuses. When the ID finds no space, it is left untouched.
  group = static_cast<std::size_t>(found - groups.begin());
  return found != groups.end();
}

std::optional<ModelSpace> FindSpaceInGroup(const Helper& helper, std::size_t group,
                                           std::uint32_t id) {
  const auto space = helper.GetMachine().SpaceOfId(id);
  // An index out of range makes GetGroup give nullopt, which equals no group, so it needs no test
  // of its own.
  if (!space || space->Group() != GetGroup(helper, group))
    return std::nullopt;
  return space;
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

}  // namespace DiskManagement
