#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/common/shown_value.h"
#include "framework/host_api/remote_access.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// The disks and volumes that the user named, as typed.
struct DiskSelection {
  std::optional<std::vector<Common::TypedText>> Disks;
  std::optional<std::vector<Common::TypedText>> Volumes;
  /// Whether "1-2" numbers the volumes as the machine's own system does.
  bool OssNumbers = true;
  /// Each of Disks and of Volumes as a message quotes it, in their places.
  std::vector<std::u16string> ShownDisks = {};
  std::vector<std::u16string> ShownVolumes = {};
};

/// The machine's items for the disks and volumes: the disk manager resolves the names into the
/// texts by which the items are known. Throws when a name matches nothing, or when no item is
/// left.
Gtob::Dto::ProtectionSet CreateSelectedDisksSource(RemoteAccess& target,
                                                   const DiskSelection& selection);

}  // namespace CommandLine::BackupCommand
