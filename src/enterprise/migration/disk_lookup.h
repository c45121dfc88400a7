#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "enterprise/command_line/machine_helpers/disk_utils.h"
#include "types/disk.h"
#include "types/migration_restore.h"

// Finds what a recovery into a virtual machine names in the disk manager's description of a
// machine or of a backup, with this library's own failures. The lookups are those of disk_utils.h:
// a disk or a volume that two answer to is refused, listing them. The Find functions answer null;
// the others throw a Common::Error.

namespace MigrationManagement {

using CommandLine::DiskPtr;
using CommandLine::GroupPtr;
using CommandLine::SpacePtr;
using DiskManagement::Computer;

/// The kinds of volume that a VolumeVariant names, in `OptionType`.
enum VolumeKind : std::uint32_t {
  LetterKind = 1,
  NumberKind = 2,
  DiskVolumeKind = 3,
  GuidKind = 4,
  AliasKind = 5,
  /// Only of a target: the n-th free space of a disk.
  UnallocatedKind = 7,
};

/// The offset of a new volume, which finding its free space rewrites.
struct OffsetRequest {
  bool Absent = true;
  DiskSize Offset;
};

/// The first group of a dynamic scheme.
GroupPtr FindDynamicDiskGroup(const std::vector<GroupPtr>& groups);
bool HasDynamicDiskGroup(const std::vector<GroupPtr>& groups);
bool SourceHasDynamicDiskGroup(const DiskManagement::View& view);

/// The first space with a volume of that ID.
SpacePtr FindSpaceByID(const Computer& computer, std::uint32_t spaceId);

/// Code::DiskNotFound when no disk has the ID or the number.
DiskPtr GetDiskByID(const Computer& computer, std::uint32_t diskId);
DiskPtr GetDisk(const Computer& computer, std::uint32_t number);
std::uint32_t GetDiskID(const Computer& computer, std::uint32_t number);

/// That of the first disk of the group that the first disk lies in; 512, traced, when there is
/// none.
std::uint32_t GetSectorSize(const Computer& computer);

/// The first free space on the disk that the offset falls strictly inside, counted in the sector
/// size of its group's first disk; without an offset, the first free space on the disk. On a hit
/// the offset becomes bytes from the start of that space. An offset at a space's very first byte
/// finds nothing.
SpacePtr FindUnallocatedSpaceForOffset(const Computer& computer, std::uint32_t diskId,
                                       OffsetRequest& offset);

/// "Dyn<n>", in any letter case, is the n-th space of the first dynamic group, free or not, from 1;
/// "Unallocated-Dyn" is its first free space. Code::SpaceNotFound for anything else, and for a
/// number that does not read or that no space has.
SpacePtr GetSpaceByAlias(const Computer& computer, const VolumeVariant& volume);

/// The disk number and volume number of a volume named by letter, number, GUID or both numbers.
/// The disk is the last of `disks`, or else the first disk of the group of the one matching
/// volume (Code::NoDiskForVolume when there is none, and CommandLine's Code::InvalidArgument when
/// there are several); Code::CannotDefineVolume for another kind.
std::pair<std::uint32_t, std::uint32_t> GetDiskVolumePair(
    const Computer& computer, const VolumeVariant& volume,
    const std::optional<std::vector<std::uint32_t>>& disks);

/// Code::VolumeNotFound for no space, or free space.
std::uint32_t GetVolumeNumber(const SpacePtr& space);

/// The volume as a message quotes it.
std::u16string VolumeText(const VolumeVariant& volume);

}  // namespace MigrationManagement
