#pragma once

#include <memory>
#include <vector>

#include "interfaces/mount.h"
#include "tests/support/fake_service/fake_service.h"

namespace Fake {

/// Makes a fake service the mount service of one machine, and tells the machine's operating
/// system to whoever asks for the machine's information.
///
///     Mounts mounts(service, Mounts::Windows);
///     mounts.Add({.MountPoint = u"E:", .FileSystemType = u"NTFS"});
///     ... run the client ...
///     const auto [devices] = service.GetCalls(MountManagement::MountManager::MountArchive).at(0);
///
/// Each device of a MountArchive is mounted where it asks, as the device "/dev/nbd<n>" (n from 0)
/// with the strid as its label, the file system "ext4", the process 4000 + n and the number of
/// the MountArchive, from 1, as its backup; a MountArchive that asks for a mount point in use
/// (one that is not empty) fails, mounting none. Unmount takes the devices of the mount points off
/// and fails for one that nothing is mounted at, taking none off. Safe on any thread; copies share
/// one state, and the service keeps one of its own.
class Mounts {
public:
  /// The types of operating system that the list of mounts tells apart.
  static constexpr std::uint32_t Linux = 1;
  static constexpr std::uint32_t Windows = 4;

  static constexpr Common::ErrorCode NotMountedCode = 0x40016;
  static constexpr Common::ErrorCode BusyCode = 0x40018;

  explicit Mounts(FakeService& service, std::uint32_t osType = Linux);

  /// A device that was mounted before.
  void Add(MountManagement::MountedDeviceInfo device);
  /// Takes off the devices of the mount point; false when there is none.
  bool Remove(const std::u16string& mountPoint);
  /// In the order of their mounting.
  std::vector<MountManagement::MountedDeviceInfo> GetMounted() const;

private:
  class State;

  std::shared_ptr<State> Shared;
};

}  // namespace Fake
