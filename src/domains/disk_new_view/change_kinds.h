#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/disk.h"

// The kinds of change that the disk manager answers with a new view, as the caller planned each,
// with what the view answered must show of it. What else each may change is its allowance
// (change_allowance.h).

namespace DiskManagement {

/// Disk `Source` of the view's source (of its target, in a view without a source) copied onto
/// disk `Target` of the target: the target holds as many volumes as the source, within its size,
/// and holds them otherwise than it did unless it held them as the source's already. The MBR alone
/// changes no volume.
struct DiskCopy {
  std::uint32_t Source = 0;
  std::uint32_t Target = 0;
  bool MbrOnly = false;
};

/// The volume of space `Space` deleted: no space holds it any more.
struct SpaceDeletion {
  std::uint32_t Space = 0;
};

/// The context sent to Apply, and the one that it answered: the space of its `ResultPartitionId`
/// holds a volume, on a disk of the space asked, of the size and file system asked where they
/// were. A volume put there, from the source or new, is in the view's plan; a revision of the one
/// there may ask for what it is already, and need not be, but answered without a result it leaves
/// that volume once in the view, of the size asked. A context that names no space plans nothing,
/// and changes no disk.
struct PartitionPlan {
  const Context& Asked;
  const Context& Answered;
};

/// Disk `Disk` given the partition scheme.
struct DiskConversion {
  std::uint32_t Disk = 0;
  std::u16string Scheme;
};

/// The view's source read from the backup: the view has one.
struct SourceSetting {
  std::u16string SliceUri;
};

/// The sources mapped onto the target by the disk manager itself, as its checkpoints answer them:
/// the request has held each checkpoint to its place. A mapping that answers a checkpoint has
/// written it into the view's plan, and the space that a volume became holds a volume in the view
/// answered; one that answers none maps nothing, which its caller refuses by the count.
struct DiskAutomapping {
  const std::vector<Checkpoint>& Checkpoints;
};
struct VolumeAutomapping {
  const std::vector<Checkpoint>& Volumes;
  const std::vector<Checkpoint>& Mbrs;
};

/// A setting that changes no disk.
enum class Setting { RecoveryOptions, Drivers, Selection };

}  // namespace DiskManagement
