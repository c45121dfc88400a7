#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/types/credentials/logon.h"
#include "framework/host_api/remote_access.h"
#include "framework/utils/volume_variant.h"

// The volumes of a disk backup as the disk manager opens them, found by the disk and volume lookup
// (disk_volume_lookup.h) in the backup's own description.

namespace CommandLine {

struct BackupAccess {
  std::u16string SliceUri;
  std::u16string ArchivePassword;
  AccessManagement::Logon LoginCredentials;
};

/// The strids of volumes in a disk backup, which the disk manager opens for them, one for each, in
/// order. Without `byNumber`, a disk-and-volume pair counts the volumes of the disk from 1. Throws
/// the disk manager's failure, Code::VolumeNotFound when the backup has no such volume, and the
/// refusal of GetSourceSpaces for two names of one volume, quoting `option`.
std::vector<std::u16string> GetVolumeMountStrids(RemoteAccess& target, const BackupAccess& backup,
                                                 std::span<const VolumeVariant> specifications,
                                                 bool byNumber, std::string_view option);

}  // namespace CommandLine
