#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "domains/disk_new_view/disk_model.h"
#include "migration/disk_restore_options.h"

// How the sources of a recovery into a virtual machine find their places in the target's view.
// Each call goes to the target's disk manager, whose answer, held, replaces the model of the view
// (domains/disk_new_view/disk_model.h); every failure is thrown, and what the disk manager planned
// before it stays in the model.

namespace MigrationManagement {

using CommandLine::RemoteAccess;

/// Has the disk manager map the sources onto disks. Code::DisksNotMapped when it gives fewer steps
/// than the backup has disks, all of them and not only those selected.
void MapDisksAutomatically(DiskManagement::DiskModel& model,
                           const std::list<DiskManagement::Object>& sources,
                           const DiskRestoreOptionsWrapper& options, RemoteAccess& target);

/// The same for volumes. Code::VolumesNotMapped unless it gives one step for each source.
void MapVolumesAutomatically(DiskManagement::DiskModel& model,
                             const std::list<DiskManagement::Object>& sources,
                             const DiskRestoreOptionsWrapper& options, RemoteAccess& target);

/// Gives the new volume in the space the file system that the options convert it to, where the
/// disk manager offers that; a conversion that it does not offer is left out. Sends nothing when
/// no conversion was asked for.
void ReviseOptions(RemoteAccess& target, DiskManagement::DiskModel& model,
                   const DiskRestoreOptionsWrapper& options, std::uint32_t targetSpaceId);

/// Plans the partition that the context describes, and takes the view answered only once it
/// holds that volume; the context then holds the answer.
void ApplyContext(DiskManagement::DiskModel& model, DiskManagement::Context& context,
                  RemoteAccess& target);

}  // namespace MigrationManagement
