#include "machine_lookups/backup_volume_strids.h"

#include <utility>

#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/disk_volume_lookup.h"

namespace CommandLine {

std::vector<std::u16string> GetVolumeMountStrids(RemoteAccess& target, const BackupAccess& backup,
                                                 std::span<const VolumeVariant> specifications,
                                                 bool byNumber, std::string_view option) {
  DiskManagement::Context nothing;
  const DiskManagement::DiskModel model = OpenBackupDiskView(
      target, backup.SliceUri, backup.LoginCredentials, backup.ArchivePassword, nothing);
  const ModelMachine& source = model.Layout(DiskManagement::Side::Source);
  std::vector<ModelSpace> spaces;
  for (const VolumeVariant& specification : specifications) {
    const FoundSpace space =
        !byNumber && specification.OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME
            ? FindSpaceByIndex(source, GetDiskID(source, specification.DiskNumber),
                               specification.NumberOnDisk)
            : GetSpace(source, specification);
    spaces.push_back(RequireSourceVolume(space, VolumeVariantToText(specification)));
  }
  RequireEachSpaceOnce(spaces, specifications, option);
  std::vector<std::u16string> strids;
  for (const ModelSpace& space : spaces)
    strids.push_back(space.MountStrid());
  return strids;
}

}  // namespace CommandLine
