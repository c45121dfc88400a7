#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/common/error.h"
#include "domains/disk_new_view/disk_model.h"
#include "interfaces/disk.h"

// Plans the secure zone on the model of a view that the caller got from the disk manager. Each step
// is one call that changes the layout the disk manager holds for the view and returns its model
// into `view`; carrying
// the plan out is the caller's business. A failure leaves in the view what was planned before it.
//
// The IDs are those of spaces in the view as it is when the planner is called. Sizes are in bytes.
// The planners return the first failure, and never throw it.

namespace DiskManagement {

/// The smallest zone that can be created.
inline constexpr std::uint64_t MinimumHszSize = 50ULL << 20;

/// Creates the zone at the end of the disk that holds the first selected space, moving the volumes
/// of that disk towards its start and shrinking the selected ones where the unallocated space falls
/// short. Blank disks of that disk get a partition table first: GPT where `isUefiBootAvailable`
/// says that this machine boots by UEFI, else MBR. It is asked only when there are blank disks.
/// A disk that has just got GPT may give the zone up to 128 MiB and 33 KiB less than asked. Where
/// no volume is selected, a size larger than the disk's unallocated space is Code::ZoneTooLarge,
/// and one larger than what the selected volumes add to it Code::SizeUnavailable.
Common::Error PrepareHSZCreation(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<std::uint32_t>& selected, std::uint64_t size,
                                 const std::u16string& password,
                                 const std::function<bool()>& isUefiBootAvailable);

/// Grows the zone towards the start of its disk to `size`, over the unallocated space in front of
/// it and the free space of the selected volumes there, which give what the unallocated space
/// lacks. Every selected space must lie on the zone's disk. A size that all of that cannot make is
/// Code::SizeUnavailable, naming both sizes, before an empty selection is Code::NoVolumesSelected
/// (a zone with nothing in front of it has its own bytes alone); one below the minimum is
/// Code::ZoneTooSmall.
Common::Error PrepareHSZIncrease(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<std::uint32_t>& selected, std::uint64_t size);

/// Shrinks the zone to `size`, keeping its end, and shares what it frees among the volumes named
/// by `receivers`. A zone already that small keeps its size; IDs that name no volume in front of
/// the zone, on its disk, are passed over, and the volumes behind it are never moved. A size below
/// the minimum is Code::ZoneTooSmall, and one below what the zone holds Code::SizeBelowData.
Common::Error PrepareHSZDecrease(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<std::uint32_t>& receivers, std::uint64_t size);

/// So many bytes for the volume of the space.
struct HszShare {
  std::uint32_t SpaceId = 0;
  std::uint64_t Bytes = 0;
};

/// As PrepareHSZDecrease, but each volume of `shares` grows by its own bytes, and what they leave
/// of the freed space stays unallocated. Each must be a volume of the zone's disk other than the
/// zone, or it is Code::VolumesNotFound.
Common::Error PrepareHSZGiveBack(const DiskManager_Proxy& diskManager, DiskModel& view,
                                 const std::vector<HszShare>& shares, std::uint64_t size);

/// Deletes the zone and shares its space among the volumes named by `receivers`, which must all be
/// volumes of the zone's disk other than the zone. Nothing is changed before they are checked.
Common::Error PrepareHSZDelete(const DiskManager_Proxy& diskManager, DiskModel& view,
                               const std::vector<std::uint32_t>& receivers);

}  // namespace DiskManagement
