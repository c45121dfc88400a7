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
#include "machine_lookups/space_numbering.h"
#include "messages/disk_volume_lookup.h"

// The spaces that the disk manager finds by a pattern. The disk manager reads the pattern; what it
// answers is held to what the client knows of the view that it searched, so that a space found by
// a pattern is held as a disk found by its number is.

namespace CommandLine {

using Common::Error;
using Detail::DescribeVolume;
using Detail::FindAll;
using Detail::OneVolumeOf;
using DiskManagement::Space;

namespace {

/// The disk manager's own form of a disk-and-volume pair by the volume's number; the bare pair
/// counts the volumes of the disk.
constexpr std::u16string_view ByNumberPrefix = u"oss_number#";

std::u16string StridOf(const Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->Strid : space.MountStrid;
}

std::u16string StridOf(const ModelSpace& space) {
  return space.IsVolume() ? space.Strid() : space.MountStrid();
}

/// The ID, and what stays of a space whatever the ID: its volume's strid, or being free.
bool IsSameSpace(const ModelSpace& one, const Space& other) {
  return one.Id() == other.ID && one.IsVolume() == !!other.SpaceVolume &&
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

/// The space that a form of ours names in the layout; none when it names none there. A letter, a
/// bare number and a GUID each name the one volume of the side that carries it, on whichever disk;
/// two that carry it are refused, as every lookup refuses them.
FoundSpace FindOwnForm(const ModelMachine& side, const VolumeVariant& form, bool byNumber) {
  if (form.OptionType == VOLUME_OPTION_TYPE_LETTER ||
      form.OptionType == VOLUME_OPTION_TYPE_NUMBER || form.OptionType == VOLUME_OPTION_TYPE_GUID)
    return FindOneVolume(
        side,
        [&](const ModelVolume& volume, const ModelSpace&) { return MatchesVolume(volume, form); },
        VolumeVariantToText(form));
  if (form.OptionType == VOLUME_OPTION_TYPE_ALIAS) {
    try {
      return GetSpaceByAlias(side, form);
    } catch (const Error& miss) {
      if (miss.GetCode() != Code::SpaceNotFound)
        throw;
      return std::nullopt;
    }
  }
  const FoundDisk disk = FindDisk(side, form.DiskNumber);
  if (!disk)
    return std::nullopt;
  if (form.OptionType == VOLUME_OPTION_TYPE_UNALLOCATED)
    return FindUnallocatedSpace(side, disk->Id(), form.NumberOnDisk);
  return byNumber ? FindSpaceByVolumeNumber(side, disk->Id(), form.NumberOnDisk)
                  : FindSpaceByIndex(side, disk->Id(), form.NumberOnDisk);
}

/// What the pattern names in the layout, where the client can tell: a space, or none for none.
/// Nothing for a pattern that only the disk manager can read.
std::optional<FoundSpace> NamedByPattern(const ModelMachine& side, std::u16string_view pattern) {
  const bool byNumber = pattern.starts_with(ByNumberPrefix);
  const std::u16string_view name = byNumber ? pattern.substr(ByNumberPrefix.size()) : pattern;
  const std::optional<VolumeVariant> form = OwnForm(name);
  if (byNumber && !(form && form->OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME))
    return std::nullopt;
  if (form)
    return FindOwnForm(side, *form, byNumber);
  // Digits alone are a volume's number, and one too large for any names none.
  if (Utils::IsAllDigits(name))
    return FoundSpace();
  FoundSpace ofStrid = OneVolumeOf(FindAll(side,
                                           [&](const ModelSpace& space) {
                                             return space.IsVolume() && space.Strid() == pattern;
                                           }),
                                   pattern);
  if (ofStrid)
    return ofStrid;
  return std::nullopt;
}

/// Where the space is, and its strid: what tells apart two spaces answered under one ID.
std::u16string Describe(const ModelSpace& space) {
  const std::u16string strid = StridOf(space);
  const std::u16string where = DescribeVolume(space);
  return strid.empty() ? where : Format(Msg::SpaceOfStridDescription, where, strid);
}

/// The same of a space that the disk manager answered, as DescribeVolume names it, read in the
/// side searched: a free space by the name of the side's space of its ID, a volume by its number
/// on the side's disk of its first piece.
std::u16string Describe(const ModelMachine& side, const Space& space) {
  std::u16string where;
  if (!space.SpaceVolume) {
    const FoundSpace held = side.SpaceOfId(space.ID);
    const std::u16string name = held ? NameOf(*held, true) : std::u16string();
    where = name.empty() ? Format(Msg::VolumeDescription, Format(Msg::FreeSpaceName), space.ID)
                         : Format(Msg::FreeSpaceDescription, name);
  } else {
    const auto& piece = space.SubDisks.empty() ? nullptr : space.SubDisks.front();
    const FoundDisk disk = piece ? side.DiskOfId(piece->DiskID) : std::nullopt;
    std::u16string name = Utils::UIntToText(space.SpaceVolume->Number);
    if (disk)
      name = Utils::UIntToText(disk->Number()) + u'-' + name;
    if (!space.SpaceVolume->Letter.empty())
      name += u" (" + space.SpaceVolume->Letter + u')';
    where = Format(Msg::VolumeDescription, name, space.ID);
  }
  const std::u16string strid = StridOf(space);
  return strid.empty() ? where : Format(Msg::SpaceOfStridDescription, where, strid);
}

std::u16string DescribeOrNone(const FoundSpace& space) {
  return space ? Describe(*space) : Format(Msg::NoSpaceName);
}

}  // namespace

void HoldSpacesToPattern(const ModelMachine* side, const Common::TypedValue& pattern,
                         std::span<const SpacePtr> answered) {
  Detail::HoldEachFound(
      side, answered,
      [&](const ModelMachine& layout) { return NamedByPattern(layout, pattern.Typed()); },
      [&](const ModelMachine& layout, const std::optional<FoundSpace>& named, const Space& space) {
        if (named && !(*named && IsSameSpace(**named, space)))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::SpacePatternAnsweredByOther, pattern.Shown(),
                             DescribeOrNone(*named), Describe(layout, space)));
        // The ID is what the requests after this one carry: it must lead to this very space.
        const FoundSpace held = OneVolumeOf(
            FindAll(layout, [&](const ModelSpace& each) { return each.Id() == space.ID; }),
            Utils::UIntToText(space.ID));
        if (!held || !IsSameSpace(*held, space))
          throw Error(Code::AnswerContradicted,
                      Format(Msg::SpaceAnsweredOutsideItsView, pattern.Shown(),
                             Describe(layout, space), DescribeOrNone(held)));
      });
}

Common::TypedValue PatternOfName(const Common::TypedValue& name, bool byNumber) {
  const std::optional<VolumeVariant> form = OwnForm(name.Typed());
  if (!byNumber || !form || form->OptionType != VOLUME_OPTION_TYPE_DISK_VOLUME)
    return name;
  // A disk-and-volume pair of digits alone, which the prefix leaves as plain to show as it was.
  return {Common::TypedText(std::u16string(ByNumberPrefix) + name.Typed()),
          Common::ShownValue(std::u16string(ByNumberPrefix) + name.Shown().GetText())};
}

}  // namespace CommandLine
