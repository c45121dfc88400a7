#pragma once

#include <concepts>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "interfaces/disk.h"

// The kinds of change that the disk manager answers with a new view, each as the caller sent it:
// what the request asked, and what of its answer beside the view the caller has read. From these
// alone the hold computes what the view answered must be (change_expectation.h).

namespace DiskManagement {

/// Disk `Source` of the view's source (of its target, in a view without a source) copied onto
/// disk `Target` of the target, or only its MBR.
struct DiskCopy {
  std::uint32_t Source = 0;
  std::uint32_t Target = 0;
  bool MbrOnly = false;
  /// Whether the request left the service to resize the copies to the target
  /// (`DisableVolumesResize` false).
  bool MayResize = false;
  /// The signature that the request asked for the target disk, as options sent without one
  /// ask it.
  NtSignatureMode Signature = NtSignatureMode::NT_SIGNATURE_NEW;

  /// The copy as the options sent ask it, so that what is held is what was sent.
  static DiskCopy Sent(std::uint32_t source, std::uint32_t target, const CopyDiskOptions& options) {
    return {.Source = source,
            .Target = target,
            .MbrOnly = options.MBROnly,
            .MayResize = !options.MBROnly && !options.DisableVolumesResize,
            .Signature = options.NTSignatureMode};
  }
};

/// The volume of space `Space` deleted.
struct SpaceDeletion {
  std::uint32_t Space = 0;
};

/// The context sent to Apply, and the one that it answered, whose `ResultPartitionId` names the
/// space that the change made or revised.
struct PartitionPlan {
  const Context& Asked;
  const Context& Answered;
};

/// Disk `Disk` given the partition scheme.
struct DiskConversion {
  std::uint32_t Disk = 0;
  std::u16string Scheme;
};

/// The view's source read from the backup that the identifier names, with the password and the
/// logon sent.
struct SourceSetting {
  ComputerIdentifier Backup;
};

/// The options of the recovery, as sent.
struct RecoverySetting {
  RestoreBackupOptions Options;
};

/// A setting that changes nothing of the view.
enum class Setting { Drivers, Selection };

/// The sources sent to a mapping by the disk manager itself, with the checkpoints that it
/// answered, which the request has held to their places.
struct DiskAutomapping {
  const std::list<Object>& Sources;
  const std::vector<Checkpoint>& Checkpoints;
};
struct VolumeAutomapping {
  const std::list<Object>& Sources;
  const VolumesAutomapOptions& Options;
  const std::vector<Checkpoint>& Volumes;
  const std::vector<Checkpoint>& Mbrs;
};

/// The kinds of change above, and no other. The hold takes only these, so that a kind declared
/// anywhere else, with an expectation of its own, is refused by the compiler: a concept cannot
/// be specialized, so only this list can name a kind.
template <typename Change>
concept ChangeKind = std::same_as<Change, DiskCopy> || std::same_as<Change, SpaceDeletion> ||
    std::same_as<Change, PartitionPlan> || std::same_as<Change, DiskConversion> ||
    std::same_as<Change, SourceSetting> || std::same_as<Change, RecoverySetting> ||
    std::same_as<Change, Setting> || std::same_as<Change, DiskAutomapping> ||
    std::same_as<Change, VolumeAutomapping>;

}  // namespace DiskManagement
