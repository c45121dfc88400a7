#pragma once

#include <vector>

#include "framework/host_api/remote_access.h"
#include "interfaces/mount.h"

namespace CommandLine {

/// What the machine's mount service has mounted from backups, in its order. Throws its failure.
std::vector<MountManagement::MountedDeviceInfo> GetMountedDevices(RemoteAccess& target);

}  // namespace CommandLine
