#pragma once

#include <string>

#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/fake_service/vms/virtual_infrastructure.h"

// What the recoveries of a machine's disks call besides the disk manager's views and the backup's
// archive, for the tests that take a disk or a volume through every command.

namespace Testing {

/// The virtual machine "web" of which the backup was made, as `recover vm` names it.
inline const std::string WebVm = "--vmid=7A000000-0000-0000-0000-000000000002 ";

/// Serves the disk manager's copies of a disk, the settings of a recovery, the mount of a backup,
/// and the virtual machine "web" on the host "esx1", which a backup's meta describes, with its
/// restore.
void ServeRecoveries(Fake::FakeService& service, Fake::DiskManager& disks,
                     Fake::VirtualInfrastructure& vms);

}  // namespace Testing
