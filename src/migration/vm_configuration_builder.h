#pragma once

#include <cstdint>
#include <optional>

#include "domains/disk_new_view/model_layout.h"
#include "migration/vm_hardware_limits.h"
#include "types/vm_configuration.h"

namespace MigrationManagement {

/// Makes the configuration of a new virtual machine for a backed-up machine: one virtual disk for
/// each of its disks, on the controllers and within the sizes that the platform accepts, and the
/// processors, memory and name that the backup's description of the machine gives.
class VMConfigurationBuilder {
public:
  explicit VMConfigurationBuilder(DiskManagement::ModelMachine machine);

  /// The backup's description of the machine; a second one replaces the first.
  void SetVMInfo(VMInfo info);

  /// A disk that finds no free controller slot gets no virtual disk, and the indexes stay
  /// consecutive.
  VMConfiguration Build(std::uint16_t vmType, const Version& host) const;

private:
  std::u16string GetVersionText(std::uint16_t vmType, const Version& host) const;
  bool IsBootDisk(const DiskManagement::ModelDisk& disk) const;

  DiskManagement::ModelMachine Machine;
  /// 1 for a machine that boots by UEFI.
  std::uint16_t Firmware = 0;
  std::optional<VMInfo> Info;
};

}  // namespace MigrationManagement
