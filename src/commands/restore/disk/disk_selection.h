#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "commands/restore/disk/disk_options_facade.h"
#include "commands/restore/disk/disk_restore_option_set.h"

// What the disk options name, found in the disk manager's layouts: `source` is the backup's and
// `target` the machine's. A number or a name that a layout lacks is thrown as Common::Error; what
// was appended before stays in the caller's list.

namespace CommandLine {

/// The IDs of the disks of --disk in the source, and of --target_disk in the target. Each throws
/// if its option was not given.
void GetSourceDiskIds(const DiskRestoreOptionSet& options,
                      const DiskManagement::ModelMachine& source, std::vector<std::uint32_t>& ids);
void GetTargetDiskIds(const DiskRestoreOptionSet& options,
                      const DiskManagement::ModelMachine& target, std::vector<std::uint32_t>& ids);
/// The same for --mbr_disk and --target_mbr_disk; nothing if the option was not given.
void GetSourceMbrDiskIds(const DiskRestoreOptionSet& options,
                         const DiskManagement::ModelMachine& source,
                         std::vector<std::uint32_t>& ids);
void GetTargetMbrDiskIds(const DiskRestoreOptionSet& options,
                         const DiskManagement::ModelMachine& target,
                         std::vector<std::uint32_t>& ids);

/// Where each volume of --volume goes: to the volume of --target_volume in the same place, or else
/// to the free space of the last --target_disk that `start` falls in (the first one without a
/// start). That free space is found first, and `start` becomes an offset within it.
void GetVolumeMapping(const DiskRestoreOptionSet& options,
                      const DiskManagement::ModelMachine& source,
                      const DiskManagement::ModelMachine& target, std::optional<Utils::Size>& start,
                      std::vector<RestoreCommand::SpacePair>& pairs);

/// What the service is to map when the user did not say where: the disks, or their volumes when a
/// disk was not fully backed up, or the volumes that were named, and the disks of --mbr_disk.
std::list<DiskManagement::Object> ListSourceObjects(const DiskRestoreOptionSet& options,
                                                    const DiskManagement::ModelMachine& source);

/// Whether the recovery takes volumes: those named, or those of a backup of dynamic disks.
bool IsVolumeRestore(const DiskRestoreOptionSet& options,
                     const DiskManagement::ModelMachine& source);

}  // namespace CommandLine
