#include "tests/support/fake_service/mounts/mounts.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "base/common/number_text.h"
#include "interfaces/machine.h"

namespace Fake {

using namespace MountManagement;

namespace {

constexpr std::uint32_t FirstPid = 4000;

/// The drive of a letter, with or without its colon, in either case; none for a path.
char16_t DriveOf(const std::u16string& place) {
  const bool letter = place.size() == 1 || (place.size() == 2 && place[1] == u':');
  const char16_t first = place.empty() ? u'\0' : place.front();
  if (!letter || !((first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z')))
    return u'\0';
  return first >= u'a' ? static_cast<char16_t>(first - u'a' + u'A') : first;
}

/// "E", "e:" and "E:" are one place, as a system of drive letters reads them; a path is as written.
bool SamePlace(const std::u16string& one, const std::u16string& other) {
  const char16_t drive = DriveOf(one);
  return drive != u'\0' ? drive == DriveOf(other) : one == other;
}

}  // namespace

class Mounts::State {
public:
  void Add(MountedDeviceInfo device) {
    const std::lock_guard lock(Mutex);
    Devices.push_back(std::move(device));
  }

  bool Remove(const std::u16string& mountPoint) {
    const std::lock_guard lock(Mutex);
    return std::erase_if(Devices,
                         [&](const auto& device) { return device.MountPoint == mountPoint; }) > 0;
  }

  std::vector<MountedDeviceInfo> Get() const {
    const std::lock_guard lock(Mutex);
    return Devices;
  }

  void Mount(const ArchiveDeviceList& archive) {
    const std::lock_guard lock(Mutex);
    for (const MountDevice& device : archive.Devices) {
      const auto taken = [&](const auto& there) {
        return SamePlace(there.MountPoint, device.MountPoint);
      };
      if (!device.MountPoint.empty() && std::ranges::any_of(Devices, taken))
        throw Common::Error(BusyCode,
                            u"Something is mounted at '" + device.MountPoint + u"' already.");
    }
    ++MountCount;
    for (const MountDevice& device : archive.Devices) {
      const auto number = static_cast<std::uint32_t>(NextDevice++);
      Devices.push_back({.MountPoint = device.MountPoint,
                         .Label = device.DeviceStrid,
                         .FileSystemType = u"ext4",
                         .Pid = FirstPid + number,
                         .Slice = MountCount,
                         .DeviceName = u"/dev/nbd" + Common::ToDecimalText(number)});
    }
  }

  void Unmount(const std::vector<std::u16string>& mountPoints) {
    const std::lock_guard lock(Mutex);
    for (const std::u16string& mountPoint : mountPoints) {
      if (std::ranges::none_of(
              Devices, [&](auto& device) { return SamePlace(device.MountPoint, mountPoint); }))
        throw Common::Error(NotMountedCode, u"Nothing is mounted at '" + mountPoint + u"'.");
    }
    std::erase_if(Devices, [&](const MountedDeviceInfo& device) {
      return std::ranges::any_of(mountPoints, [&](const std::u16string& mountPoint) {
        return SamePlace(device.MountPoint, mountPoint);
      });
    });
  }

private:
  mutable std::mutex Mutex;
  std::vector<MountedDeviceInfo> Devices;
  std::uint32_t MountCount = 0;
  std::size_t NextDevice = 0;
};

Mounts::Mounts(FakeService& service, std::uint32_t osType) : Shared(std::make_shared<State>()) {
  const std::shared_ptr<State> state = Shared;
  service.Handle(MountManager::MountArchive,
                 [state](const ArchiveDeviceList& archive) { state->Mount(archive); });
  service.Handle(MountManager::Unmount,
                 [state](const std::vector<std::u16string>& points) { state->Unmount(points); });
  service.Handle(MountManager::GetMountedDevicesInfo,
                 [state](std::vector<MountedDeviceInfo>& devices) { devices = state->Get(); });
  service.Handle(MachineManagement::MachineManager::GetMachineInfo,
                 [osType](MachineManagement::MachineInfo& machine) { machine.OS.OSType = osType; });
}

void Mounts::Add(MountedDeviceInfo device) {
  Shared->Add(std::move(device));
}

bool Mounts::Remove(const std::u16string& mountPoint) {
  return Shared->Remove(mountPoint);
}

std::vector<MountedDeviceInfo> Mounts::GetMounted() const {
  return Shared->Get();
}

}  // namespace Fake
