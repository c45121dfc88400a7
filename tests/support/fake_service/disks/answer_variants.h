#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fake_service/disks/perturbations.h"
#include "types/disk.h"

namespace Fake {

/// A change as the client asked for it, beside what the service answered of its own arguments:
/// only the fields of its kind are read.
struct ChangeAsked {
  ChangeKind Kind = ChangeKind::Setting;
  /// An Apply: the context sent, and the one answered (its result).
  DiskManagement::Context Asked;
  DiskManagement::Context Answered;
  /// A copy.
  std::uint32_t SourceDisk = 0;
  std::uint32_t TargetDisk = 0;
  DiskManagement::CopyDiskOptions CopyOptions;
  /// A deletion.
  std::uint32_t Space = 0;
  /// A conversion.
  std::uint32_t Disk = 0;
  std::u16string Scheme;
  /// The options of a recovery that a setting sends.
  DiskManagement::RestoreBackupOptions Recovery;
  /// A mapping: the sources sent, the options of volumes, and the checkpoints answered.
  std::list<DiskManagement::Object> Sources;
  DiskManagement::VolumesAutomapOptions VolumeOptions;
  std::vector<DiskManagement::Checkpoint> Checkpoints;
  /// Where the answers are to leave so many bytes at the end of each stretch of free room, in a
  /// free space of their own: a split that the documents allow in no answer to a revision that
  /// moves a space to the start of the free space in front, as a disk manager whose moves never
  /// end answers.
  std::optional<std::uint64_t> LeftAtStretchEnd;
};

/// Another correct answer to a change: the view, and what it answers of the change's own
/// arguments (an Apply's context, a mapping's checkpoints), which follow its numbering.
struct AnswerVariant {
  /// The kind of change, the choice that it takes otherwise, and how.
  std::string Kind;
  std::string Choice;
  std::string How;
  DiskManagement::View Answer;
  DiskManagement::Context Answered;
  std::vector<DiskManagement::Checkpoint> Checkpoints;
  /// The disks that it reports as a change that touches them does, and those of them whose free
  /// room it splits.
  std::set<std::uint32_t> Reported;
  std::set<std::uint32_t> Split;
  /// Each volume that the change lays: its strid in the answer that the variant was made of, and
  /// its space in the variant.
  std::vector<std::pair<std::u16string, std::shared_ptr<DiskManagement::Space>>> Laid;

  /// "<kind>: <choice>, <how>".
  std::string Name() const;
};

/// The other correct answers to the change, besides `answer`, the one that the service gave: for
/// each value that the documents leave to the service for the kind, an answer that gives it
/// another value within its bound, with every field that follows it (a free space's FreeSpace, a
/// disk's list of pieces and the group's copy of it, a file system's counts) as a disk reports
/// them, and one that takes all of its kind's choices otherwise at once. Groups and spaces may
/// be numbered anew by any kind; the free room, of the disks that the change acts on, split
/// otherwise; a volume that the change makes be named otherwise, start and end elsewhere inside
/// its bound, and count its blocks in another size. `sent` is the view that the change was sent.
/// With `only`, only the choices for which it holds ("<choice>, <how>") are taken.
std::vector<AnswerVariant> AnswerVariants(const DiskManagement::View& sent,
                                          const ChangeAsked& asked,
                                          const DiskManagement::View& answer,
                                          const std::function<bool(const std::string&)>& only = {});

/// Reports each of the disks in the answer as a change that touches it does (its free spaces, its
/// list of pieces, the groups' copies of it), its free room split in two free spaces a stretch on
/// the disks of `split`. `sent` is the view that the change was sent.
void ReportDisks(const DiskManagement::View& sent, DiskManagement::View& answer,
                 const std::set<std::uint32_t>& disks, const std::set<std::uint32_t>& split);

/// A copy of the view that shares no item with it.
DiskManagement::View DeepCopy(const DiskManagement::View& view);

}  // namespace Fake
