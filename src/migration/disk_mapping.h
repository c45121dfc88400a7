#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "migration/disk_restore_options.h"

// How the sources of a recovery into a virtual machine find their places in the target's view.
// Each call goes to the target's disk manager, whose answer replaces the view; every failure is
// thrown, and what the disk manager planned before it stays in the view.

namespace MigrationManagement {

using CommandLine::RemoteAccess;
using DiskViewPtr = std::shared_ptr<DiskManagement::View>;

/// Has the disk manager map the sources onto disks. Code::DisksNotMapped when it gives fewer steps
/// than the backup has disks, all of them and not only those selected.
void MapDisksAutomatically(DiskViewPtr& view, const std::list<DiskManagement::Object>& sources,
                           const DiskRestoreOptionsWrapper& options, RemoteAccess& target);

/// The same for volumes. Code::VolumesNotMapped unless it gives one step for each source.
void MapVolumesAutomatically(DiskViewPtr& view, const std::list<DiskManagement::Object>& sources,
                             const DiskRestoreOptionsWrapper& options, RemoteAccess& target);

/// Gives the new volume in the space the file system that the options convert it to, where the
/// disk manager offers that; a conversion that it does not offer is left out. Sends nothing when
/// no conversion was asked for.
void ReviseOptions(RemoteAccess& target, DiskViewPtr& view,
                   const DiskRestoreOptionsWrapper& options, std::uint32_t targetSpaceId);

/// Plans the partition that the context describes, and takes the view answered only once it
/// holds that volume; the context then holds the answer.
void ApplyContext(DiskViewPtr& view, DiskManagement::Context& context, RemoteAccess& target);

}  // namespace MigrationManagement
