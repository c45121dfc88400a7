#include "migration/vm_hardware_limits.h"

namespace MigrationManagement {

namespace {

constexpr std::uint64_t KiB = std::uint64_t{1} << 10;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::uint64_t TiB = std::uint64_t{1} << 40;
constexpr std::uint64_t PiB = std::uint64_t{1} << 50;

constexpr Version V(std::uint32_t major, std::uint32_t minor) {
  return {.Major = major, .Minor = minor};
}

/// One row of the table, for one host version.
struct Row {
  std::uint64_t MaxMemory;
  std::uint64_t MinMemory;
  std::uint32_t MaxProcessors;
  std::uint32_t MaxCores;
  std::uint32_t MaxSectorSize;
  std::uint64_t Alignment;
  std::uint64_t MinDisk;
  std::uint64_t MaxDisk;
  std::uint32_t Ata;
  std::uint32_t Scsi;
  std::uint32_t Sata;
};

constexpr Row DefaultRow{2048, 16, 1, 1, 512, KiB, GiB, 40 * GiB, 4, 8, 0};

Row GetRow(const VMHardwareLimits& limits) {
  const Version& host = limits.Host;
  switch (limits.Type) {
    case 0:
      return {8192, 16, 8, 1, 512, KiB, 100 * MiB, 8 * TiB, 4, 60, 120};
    case 1: {
      const std::uint64_t memory = host < V(5, 1)   ? 261120
                                   : host < V(6, 0) ? 1048576
                                   : host < V(6, 5) ? 4177920
                                                    : 6275072;
      const std::uint32_t processors = host < V(5, 0)   ? 8
                                       : host < V(5, 1) ? 32
                                       : host < V(6, 0) ? 64
                                                        : 128;
      const std::uint32_t cores = host < V(5, 0) ? 128 : processors;
      const bool late = !(host < V(5, 5));
      return {memory, 16, processors,      cores, 512, KiB, MiB, late ? 62 * TiB : 2 * TiB,
              4,      60, late ? 120u : 0u};
    }
    case 2:
      return {2048, 16, 1, 1, 512, KiB, GiB, 40 * GiB, 4, 60, 0};
    case 3:
      return {3500, 16, 1, 1, 512, KiB, 3 * MiB, 64 * TiB, 4, 60, 0};
    case 4:
      return {2048, 16, 1, 1, 512, KiB, GiB, 40 * GiB, 4, 8, 0};
    case 5: {
      const bool early = host < V(6, 2);
      return {early ? 65536u : 1048576u,
              16,
              early ? 4u : 64u,
              1,
              4096,
              KiB,
              GiB,
              early ? 2040 * GiB : 64 * TiB,
              4,
              256,
              0};
    }
    case 6:
      return {1500, 16, 1, 1, 512, KiB, 20 * MiB, 125 * GiB, 4, 0, 0};
    case 7:
      return {3500, 16, 16, 1, 512, KiB, 3 * MiB, 64 * TiB, 4, 60, 0};
    case 8:
      return {2048, 16, 16, 1, 512, KiB, GiB, 2040 * GiB, 4, 0, 0};
    case 9:
      return {262144, 16, 16, 1, 512, KiB, GiB, 2040 * GiB, 4, 0, 0};
    case 10: {
      const bool early = host < V(7, 0);
      return {
          early ? 131072u : 261120u, 16, 32, 1, 512, MiB, MiB, 16 * TiB, 4, 15, early ? 6u : 0u};
    }
    case 11:
      return {2048, 16, 1, 1, 4096, KiB, GiB, 32 * TiB, 4, 64, 0};
    case 12:
      return {1048576, 16, 48, 1, 512, MiB, GiB, 512 * TiB, 0, 256, 0};
    case 13:
      return {2048, 16, 1, 1, 512, KiB, GiB, 40 * GiB, 4, 8, 0};
    case 14:
      return {123904, 1024, 16, 1, 512, MiB, GiB, 8 * TiB, 4, 26, 0};
    case 15:
      return {1048576, 16, 16, 128, 512, KiB, MiB, 2 * PiB, 3, 128, host < V(4, 4) ? 0u : 5u};
    case 16:
      return {1048576, 50, 255, 255, 512, KiB, MiB, 65 * TiB, 3, 256, 256};
    case 17:
      return {2048, 16, 1, 1, 512, KiB, GiB, 40 * GiB, 4, 8, 0};
    case 18:
      return {4718592, 64, 255, 255, 512, KiB, MiB, 64 * TiB, 4, 256, 6};
    case 19:
      return {4294967295, 16, 8096, 8096, 512, KiB, GiB, 128 * TiB, 4, 31, 6};
    default:
      return DefaultRow;
  }
}

}  // namespace

std::uint64_t GetDefaultMemory(const VMHardwareLimits& limits) {
  return limits.Type == 1 || limits.Type == 5 ? 4096 : 2048;
}

std::uint32_t GetDefaultProcessors(const VMHardwareLimits&) {
  return 1;
}

std::uint64_t GetMaxMemory(const VMHardwareLimits& limits) {
  return GetRow(limits).MaxMemory;
}

std::uint64_t GetMinMemory(const VMHardwareLimits& limits) {
  return GetRow(limits).MinMemory;
}

std::uint32_t GetMaxProcessors(const VMHardwareLimits& limits) {
  return GetRow(limits).MaxProcessors;
}

std::uint32_t GetMaxCores(const VMHardwareLimits& limits) {
  return GetRow(limits).MaxCores;
}

std::uint32_t GetMaxSectorSize(const VMHardwareLimits& limits) {
  return GetRow(limits).MaxSectorSize;
}

std::uint64_t GetDiskAlignment(const VMHardwareLimits& limits) {
  return GetRow(limits).Alignment;
}

std::uint64_t GetMinDiskSize(const VMHardwareLimits& limits) {
  return GetRow(limits).MinDisk;
}

std::uint64_t GetMaxDiskSize(const VMHardwareLimits& limits, std::uint32_t controller) {
  // The SCSI disks of this platform's later versions stay below 2 TiB.
  if (limits.Type == 10 && controller == ScsiController && !(limits.Host < V(7, 0)))
    return 2040 * GiB;
  return GetRow(limits).MaxDisk;
}

std::uint32_t GetControllerSlots(const VMHardwareLimits& limits, std::uint32_t controller) {
  const Row row = GetRow(limits);
  switch (controller) {
    case AtaController:
      return row.Ata;
    case ScsiController:
      return row.Scsi;
    case SataController:
      return row.Sata;
    default:
      return 0;
  }
}

bool IsBootable(const VMHardwareLimits& limits, std::uint32_t controller) {
  if (limits.Type != 5)
    return true;
  // A machine of the second generation boots only from SCSI, one of the first only from IDE.
  return limits.Hardware < V(2, 0) ? controller == AtaController : controller == ScsiController;
}

}  // namespace MigrationManagement
