#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/common/error.h"
#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/held_manager.h"
#include "domains/disk_new_view/model_layout.h"
#include "interfaces/disk.h"

// What the secure-zone planners share: how the zone is recognised, the checks of its disk, and the
// partition tables given to blank disks.
//
// The zone is the one space whose volume has a file system labelled exactly "HALVANE SZ". A view
// that gives the label to two volumes has no zone that a change could be planned on: every lookup
// of the zone refuses it with Code::SameObject, naming both, before anything is planned.

namespace DiskManagement {

inline constexpr std::u16string_view HszLabel = u"HALVANE SZ";

/// Whether the space of the model's target is the zone.
bool IsHszSpace(const DiskModel& view, const ModelSpace& space);

/// False, with both indices 0, when there is no zone.
bool FindHszSpace(const ModelMachine& machine, std::size_t& group, std::size_t& space);
/// On the model's current target.
bool FindHszSpaceInView(const DiskModel& view, std::size_t& group, std::size_t& space);
std::optional<ModelSpace> GetHszSpace(const ModelMachine& machine);
/// On the model's current target, which the space stays valid with only as long as the model
/// holds it: a caller that changes the model keeps a copy of its machine.
std::optional<ModelSpace> GetHszZoneTarget(const DiskModel& view);
/// The IDs of the zone's group and of the zone.
bool GetHszIds(const ModelMachine& machine, std::uint32_t& groupId, std::uint32_t& spaceId);
bool HasHsz(const DiskModel& view);

/// The unallocated space that the group lists right before its space at `at`, or null where the
/// space listed there holds a volume or there is none. A step that takes a neighbour by its place
/// holds it to lying where that place says: a free space listed there must end, on the disk of the
/// space at `at`, where that space begins, or the disk manager's list and its pieces disagree and
/// Code::Contradiction names both.
std::optional<ModelSpace> FreeSpaceBefore(std::span<const ModelSpace> spaces, std::size_t at);
/// The free room right before the space at `at`, however the disk manager split it: the free
/// spaces that the group lists right before it, each lying right before the next (as
/// FreeSpaceBefore holds them), and their bytes together.
struct RoomBefore {
  std::size_t Spaces = 0;
  std::uint64_t Bytes = 0;
};
RoomBefore FreeRoomBefore(std::span<const ModelSpace> spaces, std::size_t at);
/// The space that the group lists last, held to lying last on its disk among the group's spaces,
/// or Code::Contradiction names the space that lies behind it. None where the group lists none.
std::optional<ModelSpace> LastSpace(std::span<const ModelSpace> spaces);

/// The zone lives on one disk of its own: the group has one disk, and each space one piece of it.
Common::Error CheckForDiskCount(const ModelGroup& group);
/// Each space is under a partition table: its partition style (its group's scheme) is MBR or GPT.
/// A group of no spaces passes.
Common::Error CheckForDiskType(const ModelGroup& group);
Common::Error CheckDisks(const ModelGroup& group);

/// Plans the partition that the context describes, and takes the view answered only once it holds
/// that volume (see new_view_hold.h); the context then holds the answer. Throws the first failure.
void ApplyContext(const HeldManager& diskManager, DiskModel& view, Context& context);

/// The disks of the group that have no partition table, named by ID and strid.
Common::Error CollectUninitializedDisks(std::list<Object>& disks, const HeldManager& diskManager,
                                        DiskModel& view, const ModelGroup& group);
/// Gives each disk the partition style: the first failure ends it.
Common::Error ConvertDisks(const HeldManager& diskManager, DiskModel& view,
                           const std::list<Object>& disks, std::u16string_view partitionStyle);

}  // namespace DiskManagement
