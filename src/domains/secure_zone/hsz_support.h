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
// The zone is told by what it is: the label exactly "HALVANE SZ" on its volume's file system, and
// a space that `create hsz` could have made the zone: a FAT32 volume in one piece of a basic disk
// (a group that lists the one disk, under MBR or GPT, each space in one piece). The label alone is
// a field that anyone can write. So a view that gives the label to a space of any other kind (a
// dynamic volume, a volume in two pieces, an ext4 volume) is refused with Code::LabelledNoZone,
// naming it, and one that gives it to two volumes with Code::SameObject, naming both: every lookup
// of the zone refuses such a view before anything is planned, for a change planned on it could
// delete, shrink or grow a volume of the user's. A label of another letter case is no label.

namespace DiskManagement {

inline constexpr std::u16string_view HszLabel = u"HALVANE SZ";
/// The kind of file system that the zone is made with, and so has.
inline constexpr std::u16string_view HszFileSystem = u"FS_FAT32";

/// Whether the space is the zone by the rule above, on its own: the rule that FindHszSpace holds
/// every labelled space to, and so every lookup below. A caller that holds a view asks IsHszSpace,
/// which also refuses a view that gives the label to a space that is not the zone, or to two.
bool IsZone(const ModelSpace& space);

/// Whether the space of the model's target is the zone.
bool IsHszSpace(const DiskModel& view, const ModelSpace& space);

/// False, with both indices 0, when there is no zone.
bool FindHszSpace(const ModelMachine& machine, std::size_t& group, std::size_t& space);
/// On the model's current target.
bool FindHszSpaceInView(const DiskModel& view, std::size_t& group, std::size_t& space);
std::optional<ModelSpace> GetHszSpace(const ModelMachine& machine);
/// A space lies in its machine: one of a machine that ends with the call would be read after it.
std::optional<ModelSpace> GetHszSpace(ModelMachine&& machine) = delete;
/// On the model's current target, which the space stays valid with only as long as the model
/// holds it: a caller that changes the model keeps a copy of its machine.
std::optional<ModelSpace> GetHszZoneTarget(const DiskModel& view);
/// The IDs of the zone's group and of the zone.
bool GetHszIds(const ModelMachine& machine, std::uint32_t& groupId, std::uint32_t& spaceId);
bool HasHsz(const DiskModel& view);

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
