#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "machine_lookups/disk_volume_lookup.h"

// How the files of the disk and volume lookup (disk_volume_lookup.h) walk the disk manager's
// description of a machine: over groups, spaces and disks in the record's order, passing over the
// empty handles that a record may hold.

namespace CommandLine::Detail {

/// Calls `visit(group, space)` for each space, until it answers true; returns that space.
template <typename Visitor>
SpacePtr FindFirst(const DiskManagement::Computer& computer, Visitor visit) {
  for (const GroupPtr& group : computer.Groups) {
    if (!group)
      continue;
    for (const SpacePtr& space : group->Spaces) {
      if (space && visit(*group, *space))
        return space;
    }
  }
  return nullptr;
}

/// Every space for which `matches(space)` holds, in the walk's order.
template <typename Predicate>
std::vector<SpacePtr> FindAll(const DiskManagement::Computer& computer, Predicate matches) {
  std::vector<SpacePtr> found;
  for (const GroupPtr& group : computer.Groups) {
    if (!group)
      continue;
    for (const SpacePtr& space : group->Spaces) {
      if (space && matches(*space))
        found.push_back(space);
    }
  }
  return found;
}

/// Holds what the disk manager found by a pattern to the side that it searched (nothing known
/// where the side is not): `hold(layout, named, item)` for each item answered, where `named` is
/// `namedBy(layout)`, what the pattern names there as far as the client can tell. An answer of no
/// items asks nothing of the side.
template <typename Ptr, typename NamedBy, typename Hold>
void HoldEachFound(const DiskManagement::Computer* side, std::span<const Ptr> answered,
                   NamedBy namedBy, Hold hold) {
  if (std::ranges::none_of(answered, [](const Ptr& item) { return !!item; }))
    return;
  const DiskManagement::Computer nothing;
  const DiskManagement::Computer& layout = side ? *side : nothing;
  const auto named = namedBy(layout);
  for (const Ptr& item : answered) {
    if (item)
      hold(layout, named, *item);
  }
}

/// Every disk of the ID; more than one is a layout that contradicts itself.
std::vector<DiskPtr> DisksOfId(const DiskManagement::Computer& computer, std::uint32_t diskId);

/// For messages, which must not throw: the first disk of the ID.
DiskPtr FirstDiskOfId(const DiskManagement::Computer& computer, std::uint32_t diskId);

}  // namespace CommandLine::Detail
