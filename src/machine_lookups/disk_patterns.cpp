#include <algorithm>
#include <optional>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/volume_variant.h"
#include "machine_lookups/disk_layout_walks.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

// The disks that the disk manager finds by a pattern. The disk manager reads the pattern; what it
// answers is held to what the client knows of the view that it searched, as the spaces found by a
// pattern are (space_patterns.cpp).

namespace CommandLine {

using Common::Error;
using DiskManagement::Disk;

namespace {

/// The ID, which later requests carry, and what stays of a disk whatever its ID.
bool IsSameDisk(const ModelDisk& one, const Disk& other) {
  return one.Id() == other.ID && one.Number() == other.NtNumber && one.Strid() == other.Strid;
}

/// What the pattern names in the layout, where the client can tell: a disk, or none for none.
/// Nothing for a pattern that only the disk manager can read.
std::optional<FoundDisk> NamedByPattern(const ModelMachine& side, std::u16string_view pattern) {
  std::optional<std::uint32_t> number;
  try {
    number = ReadDiskNumber(pattern);
  } catch (const Error&) {
    // Digits too many for any disk name none; another text that reads as a number written
    // otherwise is the disk manager's to read, as any text of its own.
    if (Utils::IsAllDigits(pattern))
      return FoundDisk();
  }
  if (number)
    return FindDisk(side, *number);
  FoundDisk ofStrid;
  for (const ModelDisk& disk : side.Disks()) {
    if (disk.Strid() != pattern)
      continue;
    // Two disks of one strid: which one it means is told by the ID alone.
    if (ofStrid)
      return std::nullopt;
    ofStrid = disk;
  }
  if (ofStrid)
    return ofStrid;
  return std::nullopt;
}

std::u16string Describe(const Disk& disk) {
  return Format(Msg::AnsweredDiskDescription, disk.NtNumber, disk.ID, disk.Strid);
}

std::u16string Describe(const ModelDisk& disk) {
  return Format(Msg::AnsweredDiskDescription, disk.Number(), disk.Id(), disk.Strid());
}

}  // namespace

void HoldDisksToPattern(const ModelMachine* side, const Common::TypedValue& pattern,
                        std::span<const DiskPtr> answered) {
  Detail::HoldEachFound(
      side, answered,
      [&](const ModelMachine& layout) { return NamedByPattern(layout, pattern.Typed()); },
      [&](const ModelMachine& layout, const std::optional<FoundDisk>& named, const Disk& disk) {
        if (named && !*named)
          throw Error(Code::AnswerContradicted,
                      Format(Msg::DiskPatternNamesNone, pattern.Shown(), Describe(disk)));
        if (named && !IsSameDisk(**named, disk))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::DiskPatternAnsweredByOther, pattern.Shown(), (*named)->Number(),
                             disk.NtNumber, disk.ID, disk.Strid));
        // The ID is what the requests after this one carry: it must lead to this very disk.
        const FoundDisk held = FindDiskByID(layout, disk.ID);
        if (!held || !IsSameDisk(*held, disk))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::DiskAnsweredOutsideItsView, pattern.Shown(), Describe(disk),
                             held ? Describe(*held) : Format(Msg::NoDiskName)));
      });
}

}  // namespace CommandLine
