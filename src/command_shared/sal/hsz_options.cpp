#include "command_shared/sal/hsz_options.h"

#include "base/common/format.h"
#include "base/common/number_text.h"
#include "command_shared/sal/hsz_error_codes.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_support.h"
#include "framework/utils/error_codes.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/command_utils.h"
#include "messages/disk_hsz.h"
#include "messages/hsz_options.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

using Common::Error;

const DiskManagement::ModelMachine& GetTarget(const DiskManagement::DiskModel& view) {
  return view.Layout();
}

/// The number of the disk that holds the end of the zone.
std::uint32_t FindZoneDisk(const DiskManagement::DiskModel& view) {
  const auto zone = DiskManagement::GetHszZoneTarget(view);
  if (!zone)
    throw Error(Code::HszNotFound, Msg::HszCannotBeFound);
  const auto disk = zone->Pieces().empty()
                        ? std::nullopt
                        : FindDiskByID(GetTarget(view), zone->Pieces().back().DiskId);
  if (!disk)
    throw Error(Code::DiskNotFound, Msg::HszDiskNotFound);
  return static_cast<std::uint32_t>(disk->Number());
}

/// What the user wrote, for a message.
std::u16string DescribeVolume(const VolumeVariant& volume) {
  if (volume.OptionType == VOLUME_OPTION_TYPE_UNALLOCATED)
    return u"unallocated-" + Common::ToDecimalText(volume.DiskNumber) + u'-' +
           Common::ToDecimalText(volume.NumberOnDisk);
  return VolumeVariantToText(volume);
}

}  // namespace

HszOptions::HszOptions(OptionSource& source) {
  Consume(source, Disk, Volume, Password, Reboot, Later, SilentMode, OssNumbers);
}

void HszOptions::Validate() const {
  if (!Disk.IsGiven())
    throw Error(Code::HszDiskNotGiven, Msg::HszDiskNotSpecified);
}

void HszOptions::FillOperationSettings(OperationSettings& settings) const {
  settings.SilentMode = settings.SilentMode || SilentMode.IsEnabled();
  settings.Reboot = settings.Reboot || Reboot.IsEnabled();
  settings.RebootLater = settings.RebootLater || Later.IsEnabled();
}

std::uint32_t HszOptions::FindDiskWithHSZ(const DiskManagement::DiskModel& view) const {
  if (Disk.IsGiven())
    return Disk.Value();
  return FindZoneDisk(view);
}

void HszOptions::RequireZoneOnDisk(const DiskManagement::DiskModel& view) const {
  if (!Disk.IsGiven() || !DiskManagement::GetHszZoneTarget(view))
    return;
  // Looked up as every command looks up a disk: a number that two disks carry is refused.
  if (!FindDisk(GetTarget(view), Disk.Value()) || FindZoneDisk(view) != Disk.Value())
    throw Error(Code::HszNotOnDisk, Format(Msg::HszNotOnDisk, Disk.Value()));
}

std::uint32_t HszOptions::GetVolumeNumber(const DiskManagement::ModelMachine& machine,
                                          std::uint32_t diskNumber, std::uint32_t typed,
                                          bool isPosition) {
  if (!isPosition)
    return typed;
  const FoundSpace space = FindSpaceByIndex(machine, GetDiskID(machine, diskNumber), typed);
  if (!space)
    throw MakeInvalidVolumeNumberError(Common::ToDecimalText(typed));
  if (!space->IsVolume())
    throw Error(Code::VolumeNotFound, Format(Msg::VolumeNumberInvalid, typed));
  return space->Number();
}

TypedVolumeNumbers HszOptions::CollectVolumeNumbers(const std::vector<VolumeVariant>& volumes,
                                                    const DiskManagement::ModelMachine& machine,
                                                    std::uint32_t diskNumber) {
  TypedVolumeNumbers typed;
  for (const VolumeVariant& volume : volumes) {
    // Beside every volume, another would be dropped without a word, or named twice.
    if (volume.OptionType == VOLUME_OPTION_TYPE_ALL && volumes.size() > 1)
      throw Error(Code::InvalidParameterValue, Msg::HszAllWithOthers);
    switch (volume.OptionType) {
      case VOLUME_OPTION_TYPE_NUMBER:
        typed.Numbers.push_back({volume.Number, DescribeVolume(volume)});
        break;
      case VOLUME_OPTION_TYPE_DISK_VOLUME:
        // The pair names its disk: a volume of another disk is none of this one's, whether or
        // not that disk has it.
        if (volume.DiskNumber != diskNumber)
          throw Error(Code::InvalidVolumeNumber,
                      Format(Msg::HszVolumeOfOtherDisk, DescribeVolume(volume), volume.DiskNumber,
                             diskNumber));
        typed.Numbers.push_back({volume.NumberOnDisk, DescribeVolume(volume)});
        break;
      case VOLUME_OPTION_TYPE_ALL: {
        // Every volume of the disk, by its place on it, in the layout that is planned.
        const std::uint32_t diskId = GetDiskID(machine, diskNumber);
        typed.ArePositions = true;
        typed.AreAll = true;
        for (std::uint32_t place = 1; FindSpaceByIndex(machine, diskId, place); ++place)
          typed.Numbers.push_back({place, Common::ToDecimalText(place)});
        return typed;
      }
      default:
        // Passed over, it would leave the zone to take room from, or give it to, fewer volumes
        // than the user named.
        throw Error(Code::InvalidParameterValue,
                    Format(Msg::ValueInvalidForParameter, DescribeVolume(volume), u"volume"));
    }
  }
  return typed;
}

TypedVolumeNumbers HszOptions::GetVolumeNumbers(const DiskManagement::DiskModel& view) const {
  if (!Volume.IsGiven())
    return {};
  return CollectVolumeNumbers(Volume.Value(), GetTarget(view), FindDiskWithHSZ(view));
}

std::vector<std::uint32_t> HszOptions::ResolveTarget(const DiskManagement::DiskModel& view,
                                                     bool unallocated) const {
  const DiskManagement::ModelMachine& machine = GetTarget(view);
  const std::uint32_t diskNumber = FindDiskWithHSZ(view);
  std::vector<std::uint32_t> ids;
  if (unallocated && !Volume.IsGiven()) {
    const auto group = FindGroupByDiskID(machine, GetDiskID(machine, diskNumber));
    if (!group)
      throw Error(Code::NoUnallocatedObjects, Msg::HszNoUnallocatedObjects);
    for (const ModelSpace& space : group->Spaces()) {
      if (!space.IsVolume())
        ids.push_back(space.Id());
    }
    return ids;
  }

  const TypedVolumeNumbers typed = GetVolumeNumbers(view);
  const bool byPosition = typed.ArePositions || !OssNumbers.IsEnabled();
  for (const auto& [number, text] : typed.Numbers) {
    const std::uint32_t recorded = GetVolumeNumber(machine, diskNumber, number, byPosition);
    const FoundSpace space =
        FindSpaceByVolumeNumber(machine, GetDiskID(machine, diskNumber), recorded);
    if (!space)
      throw MakeInvalidVolumeNumberError(text);
    // The zone gives room to, and takes it from, the volumes around it, never itself.
    if (typed.AreAll && DiskManagement::IsHszSpace(view, *space))
      continue;
    ids.push_back(space->Id());
  }
  return ids;
}

}  // namespace CommandLine
