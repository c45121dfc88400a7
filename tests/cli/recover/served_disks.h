#pragma once

#include <string>
#include <vector>

#include "tests/support/fake_service/activities/activities.h"
#include "tests/support/fake_service/disks/disk_manager.h"

// A machine and the disk backups of its archive "sys", for the recoveries of disks by number or by
// pattern.
//
// The backup B1 holds disk 1 (ID 1), the group 10001 with C (10002) and Data (10003), and disk 2
// (ID 2), the group 10005 with E (10006). On the machine, disk 1 (ID 1) is the group 101 with
// C (102), free space of 30 MiB from 40 MiB (103), D (104) and free space (105); disks 2 and 3
// (IDs 2 and 3) are empty.

namespace Testing {

/// The archive of the machine at /vault, whose password is "arc-s3cret".
inline const std::string RecoverFrom =
    "--loc=/vault --credentials=al,loc-s3cret --arc=sys --password=arc-s3cret --backup=B1 ";
inline constexpr std::u16string_view SliceOfB1 = u"arl:/machine/vault/sys/B1";

Fake::DiskLayout MachineDisks();

/// Serves the archive and the machine's disk manager, which it returns. What the fake's layouts do
/// not show, such as the options of the recovery, just succeeds.
Fake::DiskManager ServeDiskBackups(Fake::FakeService& service, Fake::DataModel& model);

/// The names of the disk manager's calls, in the order in which they came.
std::vector<std::string> DiskManagerCalls(Fake::FakeService& service);

}  // namespace Testing
