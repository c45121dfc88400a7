#pragma once

#include <cstdint>

#include "domains/versions/version.h"

namespace MigrationManagement {

/// The kinds of controller that a virtual disk hangs on.
enum ControllerKind : std::uint32_t { AtaController = 1, ScsiController = 2, SataController = 3 };

/// What a virtualization platform of one type and version accepts, and what a machine of one
/// virtual hardware version may boot from. Types without a row of their own take the last row.
struct VMHardwareLimits {
  std::uint16_t Type = 0;
  Version Host;
  /// Of a machine's virtual hardware: for type 5, its generation.
  Version Hardware;
};

/// In MiB.
std::uint64_t GetDefaultMemory(const VMHardwareLimits& limits);
std::uint32_t GetDefaultProcessors(const VMHardwareLimits& limits);
std::uint64_t GetMaxMemory(const VMHardwareLimits& limits);
std::uint64_t GetMinMemory(const VMHardwareLimits& limits);
std::uint32_t GetMaxProcessors(const VMHardwareLimits& limits);
std::uint32_t GetMaxCores(const VMHardwareLimits& limits);
std::uint32_t GetMaxSectorSize(const VMHardwareLimits& limits);
/// In bytes: a disk's size is a multiple of this.
std::uint64_t GetDiskAlignment(const VMHardwareLimits& limits);
std::uint64_t GetMinDiskSize(const VMHardwareLimits& limits);
std::uint64_t GetMaxDiskSize(const VMHardwareLimits& limits, std::uint32_t controller);
/// How many disks the controllers of that kind take; 0 where there are none.
std::uint32_t GetControllerSlots(const VMHardwareLimits& limits, std::uint32_t controller);
bool IsBootable(const VMHardwareLimits& limits, std::uint32_t controller);

}  // namespace MigrationManagement
