#include <optional>

#include "base/common/format.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/disk_volume_lookup.h"

// The volumes that users name by a number, a letter, a GUID or a disk-and-volume pair, and the
// space of any form that they type.

namespace CommandLine {

using Common::Error;

bool MatchesVolume(const ModelVolume& volume, const VolumeVariant& specification) {
  switch (specification.OptionType) {
    case VOLUME_OPTION_TYPE_NUMBER:
      return volume.Number == specification.Number;
    case VOLUME_OPTION_TYPE_LETTER:
      // A drive letter is one drive in either case: "c" finds C, and where one volume has the
      // letter c and another C, both answer and the lookup refuses them.
      return volume.Letter.size() == 1 &&
             Utils::EqualsIgnoreCase(volume.Letter, std::u16string_view(&specification.Letter, 1));
    case VOLUME_OPTION_TYPE_GUID:
      return !specification.Guid.IsNull() && volume.Guid == specification.Guid;
    default:
      return false;
  }
}

namespace {

/// The one volume that a number, letter or GUID names, on the disk of the ID when it is given.
FoundSpace FindMatchingVolume(const ModelMachine& machine, const VolumeVariant& specification,
                              std::optional<std::uint32_t> diskId) {
  return FindOneVolume(
      machine,
      [&](const ModelVolume& volume, const ModelSpace& space) {
        return MatchesVolume(volume, specification) && (!diskId || space.HasPieceOn(*diskId));
      },
      VolumeVariantToText(specification));
}

[[noreturn]] void ThrowNoDiskForVolume(const VolumeVariant& specification) {
  throw Error(Code::NoDiskForVolume,
              Format(Msg::NoDiskForVolume, VolumeVariantToText(specification)));
}

[[noreturn]] void ThrowCannotDefineVolume(
    const VolumeVariant& specification,
    const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  std::vector<std::u16string> disks;
  for (const std::uint32_t number : diskNumbers.value_or(std::vector<std::uint32_t>{}))
    disks.push_back(Utils::UIntToText(number));
  throw Error(Code::CannotDefineVolume, Format(Msg::DiskVolumeUndefined, Utils::Join(disks),
                                               VolumeVariantToText(specification)));
}

bool NamesOneVolume(const VolumeVariant& specification) {
  return specification.OptionType == VOLUME_OPTION_TYPE_NUMBER ||
         specification.OptionType == VOLUME_OPTION_TYPE_LETTER ||
         specification.OptionType == VOLUME_OPTION_TYPE_GUID;
}

/// The one volume that answers on any disk; none is the error of a volume without a disk.
ModelSpace GetMatchingVolume(const ModelMachine& machine, const VolumeVariant& specification) {
  if (FoundSpace space = FindMatchingVolume(machine, specification, std::nullopt))
    return *space;
  ThrowNoDiskForVolume(specification);
}

}  // namespace

FoundSpace FindNamedVolume(const ModelMachine& machine, const VolumeVariant& specification,
                           const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (specification.OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME)
    return FindSpaceByVolumeNumber(machine, GetDiskID(machine, specification.DiskNumber),
                                   specification.NumberOnDisk);
  if (diskNumbers && !diskNumbers->empty()) {
    if (!NamesOneVolume(specification))
      ThrowCannotDefineVolume(specification, diskNumbers);
    return FindMatchingVolume(machine, specification, GetDiskID(machine, diskNumbers->back()));
  }
  return GetMatchingVolume(machine, specification);
}

ModelSpace GetNamedVolume(const ModelMachine& machine, const VolumeVariant& specification,
                          const std::optional<std::vector<std::uint32_t>>& diskNumbers) {
  if (FoundSpace space = FindNamedVolume(machine, specification, diskNumbers))
    return *space;
  throw Error(Code::VolumeNotFound, Msg::VolumeIdNotFound)
      .SetNested(Error(Code::VolumeNotFound,
                       Format(Msg::NoVolumeNamed, VolumeVariantToText(specification))));
}

FoundSpace GetSpace(const ModelMachine& machine, const VolumeVariant& specification) {
  if (specification.OptionType == VOLUME_OPTION_TYPE_ALIAS)
    return GetSpaceByAlias(machine, specification);
  return FindNamedVolume(machine, specification, std::nullopt);
}

}  // namespace CommandLine
