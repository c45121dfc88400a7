#include <algorithm>
#include <optional>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_layout_walks.h"
#include "machine_lookups/disk_lookup_refusals.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

// The spaces that the disk manager finds by a pattern. The disk manager reads the pattern; what it
// answers is held to what the client knows of the view that it searched, so that a space found by
// a pattern is held as a disk found by its number is.

namespace CommandLine {

using Common::Error;
using Detail::DescribeVolume;
using Detail::FindAll;
using Detail::OneVolumeOf;
using DiskManagement::Computer;
using DiskManagement::Space;

namespace {

/// The disk manager's own form of a disk-and-volume pair by the volume's number; the bare pair
/// counts the volumes of the disk.
constexpr std::u16string_view ByNumberPrefix = u"oss_number#";

std::u16string StridOf(const Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->Strid : space.MountStrid;
}

/// The ID, and what stays of a space whatever the ID: its volume's strid, or being free.
bool IsSameSpace(const Space& one, const Space& other) {
  return one.ID == other.ID && !one.SpaceVolume == !other.SpaceVolume &&
         StridOf(one) == StridOf(other);
}

/// The pattern read as a name of the client's numbering; none for a text that is none of them.
std::optional<VolumeVariant> OwnForm(std::u16string_view pattern) {
  try {
    const VolumeVariant form = MakeVolumeVariant(pattern);
    switch (form.OptionType) {
      case VOLUME_OPTION_TYPE_DISK_VOLUME:
      case VOLUME_OPTION_TYPE_UNALLOCATED:
      case VOLUME_OPTION_TYPE_LETTER:
      case VOLUME_OPTION_TYPE_NUMBER:
      case VOLUME_OPTION_TYPE_GUID:
        return form;
      case VOLUME_OPTION_TYPE_ALIAS:
        return IsOwnVolumeName(form) ? std::optional(form) : std::nullopt;
      default:
        return std::nullopt;
    }
  } catch (const Error&) {
    // A number too large for any disk or volume: no name of ours.
    return std::nullopt;
  }
}

/// The space that a form of ours names in the layout; null when it names none there. A letter, a
/// bare number and a GUID each name the one volume of the side that carries it, on whichever disk;
/// two that carry it are refused, as every lookup refuses them.
SpacePtr FindOwnForm(const Computer& side, const VolumeVariant& form, bool byNumber) {
  if (form.OptionType == VOLUME_OPTION_TYPE_LETTER ||
      form.OptionType == VOLUME_OPTION_TYPE_NUMBER || form.OptionType == VOLUME_OPTION_TYPE_GUID)
    return FindOneVolume(
        side, [&](const auto& volume, const Space&) { return MatchesVolume(volume, form); },
        VolumeVariantToText(form));
  if (form.OptionType == VOLUME_OPTION_TYPE_ALIAS) {
    try {
      return GetSpaceByAlias(side, form);
    } catch (const Error& miss) {
      if (miss.GetCode() != Code::SpaceNotFound)
        throw;
      return nullptr;
    }
  }
  const DiskPtr disk = FindDisk(side, form.DiskNumber);
  if (!disk)
    return nullptr;
  if (form.OptionType == VOLUME_OPTION_TYPE_UNALLOCATED)
    return FindUnallocatedSpace(side, disk->ID, form.NumberOnDisk);
  return byNumber ? FindSpaceByVolumeNumber(side, disk->ID, form.NumberOnDisk)
                  : FindSpaceByIndex(side, disk->ID, form.NumberOnDisk);
}

/// What the pattern names in the layout, where the client can tell: a space, or null for none.
/// Nothing for a pattern that only the disk manager can read.
std::optional<SpacePtr> NamedByPattern(const Computer& side, std::u16string_view pattern) {
  const bool byNumber = pattern.starts_with(ByNumberPrefix);
  const std::u16string_view name = byNumber ? pattern.substr(ByNumberPrefix.size()) : pattern;
  const std::optional<VolumeVariant> form = OwnForm(name);
  if (byNumber && !(form && form->OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME))
    return std::nullopt;
  if (form)
    return FindOwnForm(side, *form, byNumber);
  // Digits alone are a volume's number, and one too large for any names none.
  if (Utils::IsAllDigits(name))
    return SpacePtr();
  SpacePtr ofStrid =
      OneVolumeOf(side,
                  FindAll(side,
                          [&](const Space& space) {
                            return space.SpaceVolume && space.SpaceVolume->Strid == pattern;
                          }),
                  pattern);
  if (ofStrid)
    return ofStrid;
  return std::nullopt;
}

/// Where the space is, and its strid: what tells apart two spaces answered under one ID.
std::u16string Describe(const Computer& side, const Space& space) {
  const std::u16string strid = StridOf(space);
  const std::u16string where = DescribeVolume(side, space);
  return strid.empty() ? where : Format(Msg::SpaceOfStridDescription, where, strid);
}

std::u16string DescribeOrNone(const Computer& side, const SpacePtr& space) {
  return space ? Describe(side, *space) : Format(Msg::NoSpaceName);
}

}  // namespace

void HoldSpacesToPattern(const Computer* side, std::u16string_view pattern,
                         std::span<const SpacePtr> answered) {
  Detail::HoldEachFound(
      side, answered, [&](const Computer& layout) { return NamedByPattern(layout, pattern); },
      [&](const Computer& layout, const std::optional<SpacePtr>& named, const Space& space) {
        if (named && !(*named && IsSameSpace(**named, space)))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::SpacePatternAnsweredByOther, pattern,
                             DescribeOrNone(layout, *named), Describe(layout, space)));
        // The ID is what the requests after this one carry: it must lead to this very space.
        const SpacePtr held = OneVolumeOf(
            layout, FindAll(layout, [&](const Space& each) { return each.ID == space.ID; }),
            Utils::UIntToText(space.ID));
        if (!held || !IsSameSpace(*held, space))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::SpaceAnsweredOutsideItsView, pattern, Describe(layout, space),
                             DescribeOrNone(layout, held)));
      });
}

std::u16string PatternOfName(const std::u16string& name, bool byNumber) {
  const std::optional<VolumeVariant> form = OwnForm(name);
  if (!byNumber || !form || form->OptionType != VOLUME_OPTION_TYPE_DISK_VOLUME)
    return name;
  return std::u16string(ByNumberPrefix) + name;
}

}  // namespace CommandLine
