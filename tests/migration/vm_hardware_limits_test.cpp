#include "migration/vm_hardware_limits.h"

#include <functional>

#include <gmock/gmock.h>

namespace MigrationManagement {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::uint64_t TiB = std::uint64_t{1} << 40;

struct Case {
  const char* Query;
  std::uint16_t Type;
  Version Host;
  std::uint64_t Expected;
};

using Query = std::function<std::uint64_t(const VMHardwareLimits&)>;

const std::map<std::string, Query> Queries = {
    {"max memory", GetMaxMemory},
    {"min memory", GetMinMemory},
    {"processors", GetMaxProcessors},
    {"cores", GetMaxCores},
    {"sector", GetMaxSectorSize},
    {"alignment", GetDiskAlignment},
    {"min disk", GetMinDiskSize},
    {"max ata disk", [](const auto& limits) { return GetMaxDiskSize(limits, AtaController); }},
    {"max scsi disk", [](const auto& limits) { return GetMaxDiskSize(limits, ScsiController); }},
    {"ata", [](const auto& limits) { return GetControllerSlots(limits, AtaController); }},
    {"scsi", [](const auto& limits) { return GetControllerSlots(limits, ScsiController); }},
    {"sata", [](const auto& limits) { return GetControllerSlots(limits, SataController); }},
    {"default memory", GetDefaultMemory},
};

constexpr Version V(std::uint32_t major, std::uint32_t minor, std::uint32_t patch = 0) {
  return {.Major = major, .Minor = minor, .Patch = patch};
}

TEST(VMHardwareLimits, HoldsThePlatformsCapabilities) {
  const Case cases[] = {
      {"max memory", 0, {}, 8192},
      {"min disk", 0, {}, 100 * MiB},
      {"max ata disk", 0, {}, 8 * TiB},
      {"sata", 0, {}, 120},
      // Type 1 changes with the host at 5.0, 5.1, 5.5, 6.0 and 6.5.
      {"max memory", 1, V(5, 0, 9), 261120},
      {"max memory", 1, V(5, 1), 1048576},
      {"max memory", 1, V(6, 0), 4177920},
      {"max memory", 1, V(6, 5), 6275072},
      {"processors", 1, V(4, 9), 8},
      {"cores", 1, V(4, 9), 128},
      {"processors", 1, V(5, 0), 32},
      {"cores", 1, V(5, 0), 32},
      {"processors", 1, V(5, 1), 64},
      {"processors", 1, V(6, 0), 128},
      {"max scsi disk", 1, V(5, 4), 2 * TiB},
      {"max scsi disk", 1, V(5, 5), 62 * TiB},
      {"sata", 1, V(5, 4), 0},
      {"sata", 1, V(5, 5), 120},
      {"default memory", 1, {}, 4096},
      {"max ata disk", 4, {}, 40 * GiB},
      {"scsi", 4, {}, 8},
      // Type 5 at 6.2.
      {"max memory", 5, V(6, 1), 65536},
      {"max memory", 5, V(6, 2), 1048576},
      {"processors", 5, V(6, 1), 4},
      {"processors", 5, V(6, 2), 64},
      {"max scsi disk", 5, V(6, 1), 2040 * GiB},
      {"max scsi disk", 5, V(6, 2), 64 * TiB},
      {"sector", 5, {}, 4096},
      {"scsi", 5, {}, 256},
      {"default memory", 5, {}, 4096},
      {"max memory", 6, {}, 1500},
      {"max ata disk", 6, {}, 125 * GiB},
      {"scsi", 6, {}, 0},
      {"max ata disk", 8, {}, 2040 * GiB},
      {"max memory", 9, {}, 262144},
      // Type 10 at 7.0: SCSI disks are cut to 2040 GiB there and later, and SATA goes.
      {"max memory", 10, V(6, 9), 131072},
      {"max memory", 10, V(7, 0), 261120},
      {"max scsi disk", 10, V(6, 9), 16 * TiB},
      {"max scsi disk", 10, V(7, 0), 2040 * GiB},
      {"max ata disk", 10, V(7, 0), 16 * TiB},
      {"alignment", 10, {}, MiB},
      {"sata", 10, V(6, 9), 6},
      {"sata", 10, V(7, 0), 0},
      {"scsi", 10, {}, 15},
      {"sector", 11, {}, 4096},
      {"ata", 12, {}, 0},
      {"max ata disk", 12, {}, 512 * TiB},
      {"min memory", 14, {}, 1024},
      {"scsi", 14, {}, 26},
      {"sata", 15, V(4, 3), 0},
      {"sata", 15, V(4, 4), 5},
      {"max ata disk", 15, {}, std::uint64_t{2} << 50},
      {"cores", 15, {}, 128},
      {"min memory", 16, {}, 50},
      {"max ata disk", 16, {}, 65 * TiB},
      {"min memory", 18, {}, 64},
      {"max memory", 18, {}, 4718592},
      {"max memory", 19, {}, 4294967295},
      {"processors", 19, {}, 8096},
      // Every other type takes the last row.
      {"max memory", 20, {}, 2048},
      {"max ata disk", 23, {}, 40 * GiB},
      {"scsi", 23, {}, 8},
      {"default memory", 23, {}, 2048},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(testing::Message()
                 << each.Query << " of type " << each.Type << " on " << each.Host.Major << "."
                 << each.Host.Minor << "." << each.Host.Patch);
    EXPECT_EQ(Queries.at(each.Query)({.Type = each.Type, .Host = each.Host}), each.Expected);
  }
}

TEST(VMHardwareLimits, BootsTheSecondGenerationOfType5FromScsiOnly) {
  EXPECT_TRUE(IsBootable({.Type = 5, .Hardware = V(2, 0)}, ScsiController));
  EXPECT_FALSE(IsBootable({.Type = 5, .Hardware = V(2, 0)}, AtaController));
  EXPECT_TRUE(IsBootable({.Type = 5, .Hardware = V(1, 0)}, AtaController));
  EXPECT_FALSE(IsBootable({.Type = 5, .Hardware = V(1, 0)}, ScsiController));
  EXPECT_TRUE(IsBootable({.Type = 1}, SataController));
}

}  // namespace
}  // namespace MigrationManagement
