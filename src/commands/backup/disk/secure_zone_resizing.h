#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/host_api/remote_access.h"
#include "types/backup_plan.h"

// A machine's secure zone is resized around a backup that is to go there, so that it holds no
// more free space than the backup needs. Each step reads the machine's layout afresh, plans the
// change on it, and has the machine carry it out as a task, whose end it waits for even with
// --async. A machine without a zone has none to grow: the backup is refused before it is sent.

namespace CommandLine::BackupCommand {

/// What the growth of the zone took from the volumes of its disk.
struct ZoneGrowth {
  /// The zone's new size; 0 when it has not grown.
  std::uint64_t Size = 0;
  struct Giver {
    std::u16string Strid;
    std::uint64_t Bytes = 0;
  };
  /// In their order on the disk.
  std::vector<Giver> Givers;
};

/// Grows the zone until its free space can take what the disks and volumes of `source` use. A
/// zone that has room enough already is left as it is. The unallocated space of the zone's disk
/// gives room first, then the free space of its volumes. A machine without a zone throws
/// Code::HszNotFound, as `resize hsz` does, before anything is sent.
ZoneGrowth GrowSecureZone(RemoteAccess& target, const Gtob::Dto::ProtectionSet& source,
                          JobExecutionHandler& handler);

/// Shrinks the zone to what it holds, but never below the least size of a zone. The volumes that
/// gave room to `growth` get it back, each up to what it gave; what is left stays unallocated, as
/// it was before the zone took it, and no other volume is moved or grown. A zone that would free
/// nothing is left as it is.
void ShrinkSecureZone(RemoteAccess& target, const ZoneGrowth& growth, JobExecutionHandler& handler);

}  // namespace CommandLine::BackupCommand
