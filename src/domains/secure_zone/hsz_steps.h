#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/held_manager.h"
#include "domains/secure_zone/strid_helper.h"
#include "interfaces/disk.h"

// The steps that the planners share. Volumes are named by strid, a group by its GroupName, which
// each step holds to the disk that the plan began on. Each step throws the first failure, its own
// or the disk manager's.

namespace DiskManagement {

using Strids = std::vector<std::u16string>;

/// What the spaces of a group hold for the zone.
struct GroupVolumes {
  /// Of every volume, in order.
  Strids Volumes;
  /// Of those among them that are selected, but the zone.
  Strids Shrinkable;
  std::uint64_t Unallocated = 0;
  /// What the shrinkable volumes have free: the most that they can give.
  std::uint64_t Givable = 0;
};

/// Refuses a zone smaller than MinimumHszSize with Code::ZoneTooSmall, naming both sizes.
void RequireMinimumSize(std::uint64_t size);

GroupVolumes CollectGroupVolumes(const DiskModel& view, std::span<const ModelSpace> spaces,
                                 const std::vector<std::uint32_t>& selected);

/// The least size to which the volume can shrink: its bytes less what it can give (GivableBytes,
/// disk_reckoning.h), and with `withReserve` also a quarter of its size as far as that goes. The
/// zone itself needs nothing.
std::uint64_t GetMinimumVolumeSize(const DiskModel& view, const ModelSpace& space,
                                   bool withReserve);

/// The new size of `volume` when `required` bytes are to be gathered from the unallocated space
/// from `volume` onwards, up to the zone, and from the volumes of `shrinkable` there, spreading the
/// shortfall so that the volumes keep the same share of their free space where their reserves
/// allow. 0 where no size is to be set. A volume that the disk manager no longer shows is
/// Code::VolumesNotFound.
std::uint64_t ComputeShrunkVolumeSize(const HeldManager& diskManager, DiskModel& view,
                                      const GroupName& groupName, const std::u16string& volume,
                                      const Strids& shrinkable, std::uint64_t required);

/// Moves each of `volumes`, up to the zone, to the start of the unallocated space before it, and
/// shrinks those of `shrinkable` so that `required` bytes of unallocated space gather behind them.
/// The disk manager may split the room that a step frees into several free spaces: a volume moves
/// over each of them in front of it, a step each, until it starts where the room starts, and
/// stops where the disk manager's split leaves the move without the end that the documents bound
/// (room_in_front.h).
void DoVolumesResize(const HeldManager& diskManager, DiskModel& view, const GroupName& groupName,
                     const Strids& volumes, const Strids& shrinkable, std::uint64_t required);

/// Grows each of `receivers` by an equal share of `freed` bytes, in whole sectors of its disk,
/// moving the volumes behind them towards the end of the disk. What the shares leave (the
/// remainder of the division, and of each share what makes no whole sector) stays unallocated.
/// Where the zone is still there, only the volumes in front of it take part: those behind it are
/// never moved. Once it is gone, the room it freed begins at byte `freedAt` of its disk: the
/// volumes in front of the room move towards the end of the disk as above, those behind it towards
/// its start by what the receivers among them and behind them take, and those behind the last
/// receiver stay where they are; a volume behind the room moves over each free space that the disk
/// manager split the room in front of it into, a step each, bounded as every move is
/// (room_in_front.h). A receiver that is not among them, and a volume to move that is gone, are
/// Code::VolumesNotFound; a volume behind the room with less free room in front of it than it is to
/// move over is Code::Contradiction.
void AllocateNewFreeSpace(const HeldManager& diskManager, DiskModel& view,
                          const GroupName& groupName, const Strids& receivers, std::uint64_t freed,
                          std::optional<std::uint64_t> freedAt = std::nullopt);

/// Grows the zone towards the start of its disk to `size` bytes, keeping its end, over the free
/// room right in front of it: a step for each free space there, however the disk manager split
/// the room, each over the whole free space but the last, of which it takes what it still lacks,
/// and no more steps than room_in_front.h bounds. Room that falls short of `size` is
/// Code::SizeUnavailable, before anything more is asked. After volumes have moved for it,
/// `planned` names the group that the plan began on, which the zone must still be found in.
void GrowZone(const HeldManager& diskManager, DiskModel& view, std::uint64_t size,
              const GroupName* planned = nullptr);

/// So many bytes for the volume of the strid.
struct VolumeGrowth {
  std::u16string Strid;
  std::uint64_t Bytes = 0;
};

/// Grows each volume by its bytes, as AllocateNewFreeSpace does with equal shares. What they do not
/// take of the unallocated space stays so.
void GiveFreedSpace(const HeldManager& diskManager, DiskModel& view, const GroupName& groupName,
                    const std::vector<VolumeGrowth>& growths);

}  // namespace DiskManagement
