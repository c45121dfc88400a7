#pragma once

#include <list>
#include <vector>

#include "types/disk.h"

// What a mapping by the disk manager itself must have mapped before a recovery goes on from it. A
// recovery lays what its sources hold: a source that the mapping leaves without a target would be
// recovered nowhere, and a task that lays nothing of it would succeed all the same. So each source
// must come back mapped, with its result: a volume onto a space of the target (its context's
// `ResultPartitionId`), a disk onto a disk of the target (its context's `TargetSpaceId`). The
// requests hold the checkpoints to the sources by place; these hold what each answers.
//
// Each throws DiskManagement::Code::NewViewContradicted, naming the first source answered without
// its result; the caller wraps it in its own failure to map.

namespace CommandLine {

/// Each checkpoint of the volumes answered, one for each volume sent, maps its source onto a space.
void RequireEachVolumeMapped(const std::list<DiskManagement::Object>& sources,
                             const std::vector<DiskManagement::Checkpoint>& volumes);

/// Each checkpoint answered, one for each disk sent, maps its source onto a disk.
void RequireEachDiskMapped(const std::list<DiskManagement::Object>& sources,
                           const std::vector<DiskManagement::Checkpoint>& disks);

}  // namespace CommandLine
