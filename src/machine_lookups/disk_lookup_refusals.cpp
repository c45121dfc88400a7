#include "machine_lookups/disk_lookup_refusals.h"

#include "framework/utils/value_text.h"
#include "machine_lookups/disk_layout_walks.h"
#include "machine_lookups/space_numbering.h"
#include "messages/disk_volume_lookup.h"

namespace CommandLine::Detail {

std::u16string DescribeVolume(const ModelSpace& space) {
  const ModelVolume* volume = space.Volume();
  if (!volume) {
    // The name by which the listings show a free space, and by which the commands take it: the
    // disk manager's number of the space is shown nowhere.
    const std::u16string name = NameOf(space, true);
    return name.empty() ? Format(Msg::VolumeDescription, Format(Msg::FreeSpaceName), space.Id())
                        : Format(Msg::FreeSpaceDescription, name);
  }
  const FoundDisk disk = space.FirstDisk();
  std::u16string name = Utils::UIntToText(volume->Number);
  if (disk)
    name = Utils::UIntToText(disk->Number()) + u'-' + name;
  if (!volume->Letter.empty())
    name += u" (" + volume->Letter + u')';
  return Format(Msg::VolumeDescription, name, space.Id());
}

FoundSpace OneVolumeOf(const std::vector<ModelSpace>& found, std::u16string_view named) {
  return OneOf(found, Msg::VolumeAmbiguous, named,
               [](const ModelSpace& space) { return DescribeVolume(space); });
}

FoundDisk OneDiskOfId(const ModelMachine& machine, std::uint32_t diskId) {
  return OneOf(DisksOfId(machine, diskId), Msg::DiskIdAmbiguous, diskId, [](const ModelDisk& disk) {
    return Format(Msg::DiskOfNumberDescription, disk.Number(), disk.Size());
  });
}

}  // namespace CommandLine::Detail
