#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "machine_lookups/disk_volume_lookup.h"

// How the files of the disk and volume lookup (disk_volume_lookup.h) walk a model's machine: over
// groups, spaces and disks in the machine's order.

namespace CommandLine::Detail {

/// The first space for which `matches(space)` holds, in the walk's order.
template <typename Predicate>
FoundSpace FindFirst(const ModelMachine& machine, Predicate matches) {
  for (const ModelSpace& space : machine.Spaces()) {
    if (matches(space))
      return space;
  }
  return std::nullopt;
}

/// Every space for which `matches(space)` holds, in the walk's order.
template <typename Predicate>
std::vector<ModelSpace> FindAll(const ModelMachine& machine, Predicate matches) {
  std::vector<ModelSpace> found;
  for (const ModelSpace& space : machine.Spaces()) {
    if (matches(space))
      found.push_back(space);
  }
  return found;
}

/// Holds what the disk manager found by a pattern to the side that it searched (nothing known
/// where the side is not): `hold(layout, named, item)` for each item answered, where `named` is
/// `namedBy(layout)`, what the pattern names there as far as the client can tell. An answer of no
/// items asks nothing of the side.
template <typename Ptr, typename NamedBy, typename Hold>
void HoldEachFound(const ModelMachine* side, std::span<const Ptr> answered, NamedBy namedBy,
                   Hold hold) {
  if (std::ranges::none_of(answered, [](const Ptr& item) { return !!item; }))
    return;
  const ModelMachine nothing;
  const ModelMachine& layout = side ? *side : nothing;
  const auto named = namedBy(layout);
  for (const Ptr& item : answered) {
    if (item)
      hold(layout, named, *item);
  }
}

/// Every disk of the ID; more than one is a layout that contradicts itself.
std::vector<ModelDisk> DisksOfId(const ModelMachine& machine, std::uint32_t diskId);

}  // namespace CommandLine::Detail
