#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <utility>
#include <vector>

#include "domains/disk_new_view/disk_model.h"
#include "machine_lookups/vm_recovery/disk_volume_lookup_for_vm_restore.h"
#include "types/disk.h"
#include "types/migration_restore.h"
#include "types/vm_configuration.h"

// What a recovery into a virtual machine takes from the backup and where each piece goes, found in
// the disk manager's views by the disk and volume lookup: the disks and volumes that the options
// name, the pairs of source and target spaces, and the refusals of what the options name wrongly,
// all in the recovery's own codes and texts. The functions read the options and the model of the
// views (domains/disk_new_view/disk_model.h) and keep nothing; a failure is thrown, and what was
// appended before it stays appended.

namespace MigrationManagement {

/// The disk options of one recovery, with the offset of a new volume and the sector size of the
/// backup's disks, which sizes in sectors are counted in.
struct DiskRestoreOptionsWrapper {
  /// Shares the record. Volumes of a disk are numbered as the operating system numbers them unless
  /// the record says otherwise.
  explicit DiskRestoreOptionsWrapper(DiskRestoreOptions options);

  OffsetRequest Offset;
  DiskRestoreOptions Options;
  std::uint64_t SectorSize = 0;
  /// The volumes to recover and those to recover into, read once as the disk lookup reads them.
  std::optional<std::vector<CommandLine::VolumeVariant>> Volumes;
  std::optional<std::vector<CommandLine::VolumeVariant>> TargetVolumes;
  /// Whether a disk-and-volume pair counts the places of the volumes on the disk.
  bool ByPlace = false;
};

/// A source space, and the target space that it goes to.
using VolumePair = std::pair<std::uint32_t, std::uint32_t>;

/// Takes the offset of the options over, each time anew.
void TakeOverOffset(DiskRestoreOptionsWrapper& wrapper);

/// Volumes are recovered when they are named, or when neither disks nor volumes are and the source
/// has a dynamic group.
bool IsVolumeMode(const DiskRestoreOptionsWrapper& wrapper, const DiskManagement::DiskModel& model);
bool HasTargets(const DiskRestoreOptionsWrapper& wrapper);

/// What the disk manager is to recover from the view's source: the disks and volumes named, or
/// else every disk, or, with dynamic groups, every volume and the disk that each system boots from.
std::list<DiskManagement::Object> GetSourceObjects(const DiskRestoreOptionsWrapper& wrapper,
                                                   const DiskManagement::DiskModel& model);
/// The IDs of the disks named, in the source and in the target.
void GetSourceDiskIDs(const DiskRestoreOptionsWrapper& wrapper,
                      const DiskManagement::DiskModel& model, std::vector<std::uint32_t>& ids);
void GetTargetDiskIDs(const DiskRestoreOptionsWrapper& wrapper,
                      const DiskManagement::DiskModel& model, std::vector<std::uint32_t>& ids);
/// Each source volume with its target: the one in the same place of the target volumes, or else
/// the free space of the last target disk that the offset falls in.
void GetVolumePairs(DiskRestoreOptionsWrapper& wrapper, const DiskManagement::DiskModel& model,
                    std::vector<VolumePair>& pairs);

/// Refuses, as the mapping would, what the backup's layout and the options tell without the
/// target's: a source disk or volume that the view's source does not hold exactly once, and a
/// target volume written twice. For a machine that is made for the recovery, this is all that can
/// be refused before it exists.
void CheckSourcesAndTargetNames(const DiskRestoreOptionsWrapper& wrapper,
                                const DiskManagement::DiskModel& model);

/// The disks of a machine that is yet to be made from the configuration's `disks`: blank, each one
/// free space of its whole size, numbered by their indexes, with the IDs 1, 2, ..., laid as the
/// disk manager would describe them (DiskModel::WithTarget holds them so).
DiskManagement::Computer PlanNewMachineDisks(const std::vector<VMDisk>& disks);
/// Refuses, as the mapping would, a target disk, volume or free space that the view's target does
/// not hold, and fewer target disks than source disks. Sends nothing and changes nothing.
void CheckTargets(const DiskRestoreOptionsWrapper& wrapper, const DiskManagement::DiskModel& model);

}  // namespace MigrationManagement
