#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "framework/host_api/remote_access.h"
#include "framework/utils/operation_settings.h"
#include "machine_lookups/vm_recovery/recovery_pairs.h"
#include "types/disk.h"
#include "types/migration_restore.h"
#include "types/vm_configuration.h"

// The disk side of a recovery into a virtual machine: what the user's disk options and common
// options become in the disk manager's and the migration service's terms. What the options name in
// the disk manager's views is found in one place beneath this library, with the record of the disk
// options (machine_lookups/vm_recovery/recovery_pairs.h). The functions read the options and keep
// nothing; a failure is thrown, and what was appended before it stays appended.

namespace MigrationManagement {

bool IsPreserveMBR(const DiskRestoreOptionsWrapper& wrapper);
bool IsExt2To3(const DiskRestoreOptionsWrapper& wrapper);
bool IsFAT16To32(const DiskRestoreOptionsWrapper& wrapper);

/// Replaces the disks with those that the user gave, if any.
void ApplyVMDisks(const DiskRestoreOptionsWrapper& wrapper, std::vector<VMDisk>& disks);
/// The size of a new volume in bytes, if one was given.
void FillMinimalSize(const DiskRestoreOptionsWrapper& wrapper, std::optional<std::uint64_t>& size);
/// The user's choice, or else the default that the target keeps.
bool ResolveIncrementalRollback(const DiskRestoreOptionsWrapper& wrapper,
                                CommandLine::RemoteAccess& target);

/// Writes the offset, size and kind of a new volume; false if there was nothing to write.
bool FillRestoreContext(DiskRestoreOptionsWrapper& wrapper, DiskManagement::Context& context);
/// Appends the driver locations; false if there are none.
bool FillDriverStorages(const DiskRestoreOptionsWrapper& wrapper,
                        std::list<DiskManagement::DriverStorage>& storages);

SourceOptions GetSourceOptions(const CommonRestoreOptions& options);
/// Writes the reboot, the priority, and the FTP mode when it is active.
void FillRestoreBackupOptions(const CommonRestoreOptions& options,
                              DiskManagement::RestoreBackupOptions& settings);
/// Writes the silent mode, the reboot and the retries that were given.
void FillJobSettings(const CommonRestoreOptions& options, CommandLine::OperationSettings& settings);

}  // namespace MigrationManagement
