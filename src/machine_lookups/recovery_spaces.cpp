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

VolumeVariant PlaceVolume(const ModelMachine& machine, const VolumeVariant& specification,
                          bool byPlace) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_DISK_VOLUME || !byPlace)
    return specification;
  const FoundSpace space = FindSpaceByIndex(machine, GetDiskID(machine, specification.DiskNumber),
                                            specification.NumberOnDisk);
  if (!space || !space->IsVolume())
    throw MakeInvalidVolumeNumberError(Utils::UIntToText(specification.NumberOnDisk));
  VolumeVariant placed = specification;
  placed.NumberOnDisk = space->Number();
  return placed;
}

namespace {

/// The space of an alias, free ones too, or of the volume that the placed form names.
ModelSpace GetNamedSpace(const ModelMachine& machine, const VolumeVariant& specification,
                         bool byPlace,
                         const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (specification.OptionType == VOLUME_OPTION_TYPE_ALIAS)
    return GetSpaceByAlias(machine, specification);
  return GetNamedVolume(machine, PlaceVolume(machine, specification, byPlace), diskNumbers);
}

}  // namespace

ModelSpace RequireSourceVolume(const FoundSpace& space, std::u16string_view named) {
  if (space && space->IsVolume())
    return *space;
  const Error detail = space ? Error(Code::VolumeNotFound, Format(Msg::FreeSpaceIsNoSource, named,
                                                                  Detail::DescribeVolume(*space)))
                             : Error(Code::VolumeNotFound, Format(Msg::NoVolumeNamed, named));
  throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound).SetNested(detail);
}

ModelSpace GetSourceSpace(const ModelMachine& machine, const VolumeVariant& specification,
                          bool byPlace,
                          const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  // A source is what a target would be, but only a volume: free space, which "Unallocated-Dyn"
  // and "unallocated-<disk>-<k>" name, has nothing in it to recover.
  return RequireSourceVolume(GetTargetSpace(machine, specification, byPlace, diskNumbers),
                             TargetVolumeText(specification));
}

std::vector<ModelSpace> GetSourceSpaces(
    const ModelMachine& machine, std::span<const VolumeVariant> specifications, bool byPlace,
    const std::optional<std::vector<std::uint32_t>>& diskNumbers, std::string_view option) {
  std::vector<ModelSpace> spaces;
  for (const VolumeVariant& specification : specifications)
    spaces.push_back(GetSourceSpace(machine, specification, byPlace, diskNumbers));
  RequireEachSpaceOnce(spaces, specifications, option);
  return spaces;
}

void RequireEachSpaceOnce(std::span<const ModelSpace> spaces,
                          std::span<const VolumeVariant> specifications, std::string_view option) {
  std::vector<std::u16string> named;
  for (const VolumeVariant& specification : specifications)
    named.push_back(TargetVolumeText(specification));
  RequireNamedOnce(
      Msg::SpaceNamedTwice, option, named, spaces,
      [](const ModelSpace& one, const ModelSpace& other) { return one.Id() == other.Id(); });
}

FoundSpace GetTargetSpace(const ModelMachine& machine, const VolumeVariant& specification,
                          bool byPlace,
                          const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (specification.OptionType != VOLUME_OPTION_TYPE_UNALLOCATED)
    return GetNamedSpace(machine, specification, byPlace, diskNumbers);
  return FindUnallocatedSpace(machine, GetDiskID(machine, specification.DiskNumber),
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
