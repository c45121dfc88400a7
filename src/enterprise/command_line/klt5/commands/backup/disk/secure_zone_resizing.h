#pragma once

#include "enterprise/command_line/host_api/remote_access.h"
#include "types/backup_plan.h"

// A machine's secure zone is resized around a backup that is to go there, so that it holds no
// more free space than the backup needs. Each step reads the machine's layout afresh, plans the
// change on it, and has the machine carry it out as a task, whose end it waits for even with
// --async. A machine without a zone is left alone.

namespace CommandLine::BackupCommand {

/// Grows the zone until its free space can take what the disks and volumes of `source` use. A
/// zone that has room enough already is left as it is.
void GrowSecureZone(RemoteAccess& target, const Gtob::Dto::ProtectionSet& source,
                    JobExecutionHandler& handler);

/// Shrinks the zone to what it holds, and gives what it frees to the last volume of its disk.
void ShrinkSecureZone(RemoteAccess& target, JobExecutionHandler& handler);

}  // namespace CommandLine::BackupCommand
