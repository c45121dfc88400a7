#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string_view>

#include "base/common/error.h"
#include "domains/disk_new_view/disk_model.h"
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
bool IsHszSpace(const DiskModel& view, const Space& space);

/// False, with both indices 0, when there is no zone or no computer.
bool FindHszSpace(const std::shared_ptr<const Computer>& computer, std::size_t& group,
                  std::size_t& space);
/// On the model's current target.
bool FindHszSpaceInView(const DiskModel& view, std::size_t& group, std::size_t& space);
std::shared_ptr<Space> GetHszSpace(const std::shared_ptr<const Computer>& computer);
std::shared_ptr<Space> GetHszZoneTarget(const DiskModel& view);
/// The IDs of the zone's group and of the zone.
bool GetHszIds(const std::shared_ptr<const Computer>& computer, std::uint32_t& groupId,
               std::uint32_t& spaceId);
bool HasHsz(const DiskModel& view);

/// The unallocated space that the group lists right before its space at `at`, or null where the
/// space listed there holds a volume or there is none. A step that takes a neighbour by its place
/// holds it to lying where that place says: a free space listed there must end, on the disk of the
/// space at `at`, where that space begins, or the disk manager's list and its pieces disagree and
/// Code::Contradiction names both.
std::shared_ptr<Space> FreeSpaceBefore(std::span<const std::shared_ptr<Space>> spaces,
                                       std::size_t at);
/// The free room right before the space at `at`, however the disk manager split it: the free
/// spaces that the group lists right before it, each lying right before the next (as
/// FreeSpaceBefore holds them), and their bytes together.
struct RoomBefore {
  std::size_t Spaces = 0;
  std::uint64_t Bytes = 0;
};
RoomBefore FreeRoomBefore(std::span<const std::shared_ptr<Space>> spaces, std::size_t at);
/// The space that the group lists last, held to lying last on its disk among the group's spaces,
/// or Code::Contradiction names the space that lies behind it. Null where the group lists none.
std::shared_ptr<Space> LastSpace(std::span<const std::shared_ptr<Space>> spaces);

/// The zone lives on one disk of its own: the group has one disk, and each space one piece of it.
Common::Error CheckForDiskCount(const DiskGroup& group);
/// Each space is under a partition table: its partition style (the model's StyleOf, its group's
/// Scheme) is MBR or GPT. A group of no spaces passes.
Common::Error CheckForDiskType(const DiskModel& model, const DiskGroup& group);
Common::Error CheckDisks(const DiskModel& model, const DiskGroup& group);

/// Plans the partition that the context describes, and takes the view answered only once it holds
/// that volume (see new_view_hold.h); the context then holds the answer. Throws the first failure.
void ApplyContext(const DiskManager_Proxy& diskManager, DiskModel& view, Context& context);

/// The disks of the group that have no partition table, named by ID and strid.
Common::Error CollectUninitializedDisks(std::list<Object>& disks,
                                        const DiskManager_Proxy& diskManager, DiskModel& view,
                                        const DiskGroup& group);
/// Gives each disk the partition style: the first failure ends it.
Common::Error ConvertDisks(const DiskManager_Proxy& diskManager, DiskModel& view,
                           const std::list<Object>& disks, std::u16string_view partitionStyle);

}  // namespace DiskManagement
