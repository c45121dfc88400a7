#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/common/shown_value.h"
#include "framework/host_api/remote_access.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// The disks and volumes that the user named, each as typed and as a message quotes it.
struct DiskSelection {
  std::optional<std::vector<Common::TypedValue>> Disks;
  std::optional<std::vector<Common::TypedValue>> Volumes;
  /// Whether "1-2" numbers the volumes as the machine's own system does.
  bool OssNumbers = true;
};

/// The machine's items for the disks and volumes: the disk manager resolves the names into the
/// texts by which the items are known. Throws when a name matches nothing, or when no item is
/// left.
Gtob::Dto::ProtectionSet CreateSelectedDisksSource(RemoteAccess& target,
                                                   const DiskSelection& selection);

}  // namespace CommandLine::BackupCommand
