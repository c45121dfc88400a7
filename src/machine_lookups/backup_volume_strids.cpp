#include "machine_lookups/backup_volume_strids.h"

#include <utility>

#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/disk_volume_lookup.h"

namespace CommandLine {

using DiskManagement::Computer;

std::vector<std::u16string> GetVolumeMountStrids(RemoteAccess& target, const BackupAccess& backup,
                                                 std::span<const VolumeVariant> specifications,
                                                 bool byNumber, std::string_view option) {
  DiskManagement::Context nothing;
  const DiskManagement::DiskModel model = OpenBackupDiskView(
      target, backup.SliceUri, backup.LoginCredentials, backup.ArchivePassword, nothing);
  const Computer& source = model.Machine(DiskManagement::Side::Source);
  std::vector<SpacePtr> spaces;
  for (const VolumeVariant& specification : specifications) {
    SpacePtr space = !byNumber && specification.OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME
                         ? FindSpaceByIndex(source, GetDiskID(source, specification.DiskNumber),
                                            specification.NumberOnDisk)
                         : GetSpace(source, specification);
    spaces.push_back(RequireSourceVolume(source, space, VolumeVariantToText(specification)));
  }
  RequireEachSpaceOnce(spaces, specifications, option);
  std::vector<std::u16string> strids;
  for (const SpacePtr& space : spaces)
    strids.push_back(space->MountStrid);
  return strids;
}

}  // namespace CommandLine
