#include <functional>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/named_once.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_lookup_refusals.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

// The steps from a volume option to its space that every recovery takes, of a backup's volumes and
// of a machine's, and its refusals of one space named twice.

namespace CommandLine {

using Common::Error;
using DiskManagement::Computer;

VolumeVariant PlaceVolume(const Computer& computer, const VolumeVariant& specification,
                          bool byPlace) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_DISK_VOLUME || !byPlace)
    return specification;
  const SpacePtr space = FindSpaceByIndex(computer, GetDiskID(computer, specification.DiskNumber),
                                          specification.NumberOnDisk);
  if (!space || !space->SpaceVolume)
    throw MakeInvalidVolumeNumberError(Utils::UIntToText(specification.NumberOnDisk));
  VolumeVariant placed = specification;
  placed.NumberOnDisk = space->SpaceVolume->Number;
  return placed;
}

namespace {

/// The space of an alias, free ones too, or of the volume that the placed form names.
SpacePtr GetNamedSpace(const Computer& computer, const VolumeVariant& specification, bool byPlace,
                       const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (specification.OptionType == VOLUME_OPTION_TYPE_ALIAS)
    return GetSpaceByAlias(computer, specification);
  return GetNamedVolume(computer, PlaceVolume(computer, specification, byPlace), diskNumbers);
}

}  // namespace

const SpacePtr& RequireSourceVolume(const Computer& computer, const SpacePtr& space,
                                    std::u16string_view named) {
  if (space && space->SpaceVolume)
    return space;
  const Error detail =
      space ? Error(Code::VolumeNotFound, Format(Msg::FreeSpaceIsNoSource, named,
                                                 Detail::DescribeVolume(computer, *space)))
            : Error(Code::VolumeNotFound, Format(Msg::NoVolumeNamed, named));
  throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound).SetNested(detail);
}

SpacePtr GetSourceSpace(const Computer& computer, const VolumeVariant& specification, bool byPlace,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  // A source is what a target would be, but only a volume: free space, which "Unallocated-Dyn"
  // and "unallocated-<disk>-<k>" name, has nothing in it to recover.
  return RequireSourceVolume(computer,
                             GetTargetSpace(computer, specification, byPlace, diskNumbers),
                             TargetVolumeText(specification));
}

std::vector<SpacePtr> GetSourceSpaces(const Computer& computer,
                                      std::span<const VolumeVariant> specifications, bool byPlace,
                                      const std::optional<std::vector<std::uint32_t>>& diskNumbers,
                                      std::string_view option) {
  std::vector<SpacePtr> spaces;
  for (const VolumeVariant& specification : specifications)
    spaces.push_back(GetSourceSpace(computer, specification, byPlace, diskNumbers));
  RequireEachSpaceOnce(spaces, specifications, option);
  return spaces;
}

void RequireEachSpaceOnce(std::span<const SpacePtr> spaces,
                          std::span<const VolumeVariant> specifications, std::string_view option) {
  std::vector<std::u16string> named;
  for (const VolumeVariant& specification : specifications)
    named.push_back(TargetVolumeText(specification));
  RequireNamedOnce(Msg::SpaceNamedTwice, option, named, spaces,
                   [](const SpacePtr& one, const SpacePtr& other) {
                     return one && other && one->ID == other->ID;
                   });
}

SpacePtr GetTargetSpace(const Computer& computer, const VolumeVariant& specification, bool byPlace,
                        const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_UNALLOCATED)
    return GetNamedSpace(computer, specification, byPlace, diskNumbers);
  return FindUnallocatedSpace(computer, GetDiskID(computer, specification.DiskNumber),
                              specification.NumberOnDisk);
}

std::u16string TargetVolumeText(const VolumeVariant& specification) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_UNALLOCATED)
    return VolumeVariantToText(specification);
  return u"unallocated-" + Utils::UIntToText(specification.DiskNumber) + u'-' +
         Utils::UIntToText(specification.NumberOnDisk);
}

void RequireOwnTargetSpace(const std::vector<SpacePair>& pairs, std::size_t first,
                           const std::vector<VolumeVariant>& targets, std::string_view option) {
  if (pairs.size() <= first)
    return;
  const std::size_t last = pairs.size() - 1 - first;
  for (std::size_t i = 0; i < last; ++i) {
    if (pairs[first + i].Target == pairs.back().Target)
      throw Error(Code::InvalidArgument,
                  Format(Msg::SpaceNamedTwice, option, TargetVolumeText(targets.at(i)),
                         TargetVolumeText(targets.at(last))));
  }
}

}  // namespace CommandLine
