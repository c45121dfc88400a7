#include "commands/mounts/mounted_devices.h"

#include "framework/utils/execute_request.h"

namespace CommandLine {

std::vector<MountManagement::MountedDeviceInfo> GetMountedDevices(RemoteAccess& target) {
  std::vector<MountManagement::MountedDeviceInfo> devices;
  Call(target, MountManagement::MountManager::MakeGetMountedDevicesInfoRequest(devices));
  return devices;
}

}  // namespace CommandLine
