#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domains/disk_new_view/disk_model.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "types/disk.h"
#include "types/migration_restore.h"

// The disk and volume lookup (machine_lookups/disk_volume_lookup.h), in the terms of a recovery
// into a virtual machine: its records of volumes and offsets, and its own codes and texts for a
// miss. It finds nothing by a rule of its own: the lookup that every command uses decides, so a
// disk or a volume that two answer to is refused, listing them, and the volume found is the one
// that the recovery gets. A miss is the recovery's failure (lookup_error_codes.h), over the
// lookup's failure that names what was asked. It reads the model's machine of a side
// (model_layout.h). The Find functions answer none; the others throw a Common::Error.

namespace MigrationManagement {

using CommandLine::FoundDisk;
using CommandLine::FoundSpace;
using DiskManagement::ModelDisk;
using DiskManagement::ModelMachine;
using DiskManagement::ModelSpace;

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

/// The volume as the disk lookup reads it.
CommandLine::VolumeVariant AsLookupVolume(const VolumeVariant& volume);

/// Whether the view's source has spaces in dynamic groups.
bool SourceHasDynamicSpaces(const DiskManagement::DiskModel& model);

/// The space with a volume of that ID; two of it throw CommandLine's Code::InvalidArgument.
FoundSpace FindSpaceByID(const ModelMachine& machine, std::uint32_t spaceId);

/// Code::DiskNotFound when no disk has the ID or the number.
ModelDisk GetDiskByID(const ModelMachine& machine, std::uint32_t diskId);
ModelDisk GetDisk(const ModelMachine& machine, std::uint32_t number);
std::uint32_t GetDiskID(const ModelMachine& machine, std::uint32_t number);

/// That of the first disk of that side of the model (CommandLine::GetDefaultSectorSize); 512,
/// traced, when there is none.
std::uint32_t GetSectorSize(const DiskManagement::DiskModel& model, DiskManagement::Side side);

/// The first free space on the disk that holds the offset (its first byte too), counted in the
/// sectors of that disk (CommandLine::FindUnallocatedSpaceAt); without an offset, the first free
/// space on the disk. On a hit the offset becomes bytes from the start of that space.
FoundSpace FindUnallocatedSpaceForOffset(const ModelMachine& machine, std::uint32_t diskId,
                                         OffsetRequest& offset);

/// The steps of the lookup from a volume option to its space (CommandLine::GetSourceSpace and
/// GetTargetSpace: an alias, or the volume that a disk-and-volume pair, a number, a letter or a
/// GUID names, on the last of `disks` when there are any), over a volume already read as the
/// lookup reads it. A miss is in this layer's terms, and a place on a disk that has no volume
/// there is Code::InvalidVolumeNumber.
ModelSpace GetSourceSpace(const ModelMachine& machine, const CommandLine::VolumeVariant& volume,
                          bool byPlace, const std::optional<std::vector<std::uint32_t>>& disks);
/// None for a free space of a disk that the disk does not have.
FoundSpace GetTargetSpace(const ModelMachine& machine, const CommandLine::VolumeVariant& volume,
                          bool byPlace, const std::optional<std::vector<std::uint32_t>>& disks);

}  // namespace MigrationManagement
