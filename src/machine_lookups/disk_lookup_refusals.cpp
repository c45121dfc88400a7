#include "machine_lookups/disk_lookup_refusals.h"

#include "framework/utils/value_text.h"
#include "machine_lookups/disk_layout_walks.h"
#include "machine_lookups/space_numbering.h"
#include "messages/disk_volume_lookup.h"

namespace CommandLine::Detail {
namespace {

using DiskManagement::Computer;
using DiskManagement::Space;

/// The name by which the listings show a free space, and by which the commands take it: the
/// disk manager's number of the space is shown nowhere. The space is found by that number, as it
/// may come from a copy of the layout. Empty for one that the layout does not hold.
std::u16string NameOfFreeSpace(const Computer& computer, const Space& space) {
  return SpaceNumbering(computer).NameOf(space, true);
}

}  // namespace

std::u16string DescribeVolume(const Computer& computer, const Space& space) {
  if (!space.SpaceVolume) {
    const std::u16string name = NameOfFreeSpace(computer, space);
    return name.empty() ? Format(Msg::VolumeDescription, Format(Msg::FreeSpaceName), space.ID)
                        : Format(Msg::FreeSpaceDescription, name);
  }
  const DiskManagement::Volume& volume = *space.SpaceVolume;
  const auto& piece = space.SubDisks.empty() ? nullptr : space.SubDisks.front();
  const DiskPtr disk = piece ? FirstDiskOfId(computer, piece->DiskID) : nullptr;
  std::u16string name = Utils::UIntToText(volume.Number);
  if (disk)
    name = Utils::UIntToText(disk->NtNumber) + u'-' + name;
  if (!volume.Letter.empty())
    name += u" (" + volume.Letter + u')';
  return Format(Msg::VolumeDescription, name, space.ID);
}

SpacePtr OneVolumeOf(const Computer& computer, const std::vector<SpacePtr>& found,
                     std::u16string_view named) {
  return OneOf(found, Msg::VolumeAmbiguous, named,
               [&](const Space& space) { return DescribeVolume(computer, space); });
}

DiskPtr OneDiskOfId(const Computer& computer, std::uint32_t diskId) {
  return OneOf(DisksOfId(computer, diskId), Msg::DiskIdAmbiguous, diskId,
               [](const DiskManagement::Disk& disk) {
                 return Format(Msg::DiskOfNumberDescription, disk.NtNumber, disk.Size);
               });
}

}  // namespace CommandLine::Detail
