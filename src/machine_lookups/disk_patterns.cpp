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
using DiskManagement::Computer;
using DiskManagement::Disk;

namespace {

/// The ID, which later requests carry, and what stays of a disk whatever its ID.
bool IsSameDisk(const Disk& one, const Disk& other) {
  return one.ID == other.ID && one.NtNumber == other.NtNumber && one.Strid == other.Strid;
}

/// What the pattern names in the layout, where the client can tell: a disk, or null for none.
/// Nothing for a pattern that only the disk manager can read.
std::optional<DiskPtr> NamedByPattern(const Computer& side, std::u16string_view pattern) {
  std::optional<std::uint32_t> number;
  try {
    number = ReadDiskNumber(pattern);
  } catch (const Error&) {
    // Digits too many for any disk name none; another text that reads as a number written
    // otherwise is the disk manager's to read, as any text of its own.
    if (Utils::IsAllDigits(pattern))
      return DiskPtr();
  }
  if (number)
    return FindDisk(side, *number);
  DiskPtr ofStrid;
  for (const DiskPtr& disk : side.Disks) {
    if (!disk || disk->Strid != pattern)
      continue;
    // Two disks of one strid: which one it means is told by the ID alone.
    if (ofStrid)
      return std::nullopt;
    ofStrid = disk;
  }
  return ofStrid ? std::optional(ofStrid) : std::nullopt;
}

std::u16string Describe(const Disk& disk) {
  return Format(Msg::AnsweredDiskDescription, disk.NtNumber, disk.ID, disk.Strid);
}

}  // namespace

void HoldDisksToPattern(const Computer* side, std::u16string_view pattern,
                        std::span<const DiskPtr> answered) {
  Detail::HoldEachFound(
      side, answered, [&](const Computer& layout) { return NamedByPattern(layout, pattern); },
      [&](const Computer& layout, const std::optional<DiskPtr>& named, const Disk& disk) {
        if (named && !*named)
          throw Error(Code::AnswerContradicted,
                      Format(Msg::DiskPatternNamesNone, pattern, Describe(disk)));
        if (named && !IsSameDisk(**named, disk))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::DiskPatternAnsweredByOther, pattern, (*named)->NtNumber,
                             disk.NtNumber, disk.ID, disk.Strid));
        // The ID is what the requests after this one carry: it must lead to this very disk.
        const DiskPtr held = FindDiskByID(layout, disk.ID);
        if (!held || !IsSameDisk(*held, disk))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::DiskAnsweredOutsideItsView, pattern, Describe(disk),
                             held ? Describe(*held) : Format(Msg::NoDiskName)));
      });
}

}  // namespace CommandLine
