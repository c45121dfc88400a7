#include "migration/vm_configuration_builder.h"

#include <gmock/gmock.h>

#include "requests/binding/error_codes.h"
#include "tests/support/disk_model/listed_facts.h"
#include "tests/support/errors.h"

namespace MigrationManagement {
namespace {

using DiskManagement::Computer;
using DiskManagement::Disk;
using testing::ElementsAre;
using testing::Field;

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::uint64_t Reserve512 = 16128 * 512;

constexpr Version V(std::uint32_t major, std::uint32_t minor) {
  return {.Major = major, .Minor = minor};
}

/// A machine whose disks each lie in a group of their own, numbered 100 + the disk's ID, with
/// `volumes` volumes; the system boots from the first volume of the disk `bootDisk`, if any.
class Machine {
public:
  Disk& AddDisk(std::u16string interface, std::uint64_t size = 10 * GiB,
                std::uint32_t volumes = 1) {
    const auto id = static_cast<std::uint32_t>(Model.Disks.size() + 1);
    auto disk = std::make_shared<Disk>(Disk{.ID = id,
                                            .Size = size,
                                            .SectorSize = 512,
                                            .GroupID = 100 + id,
                                            .InterfaceType = interface,
                                            .Target = id});
    auto group = std::make_shared<DiskManagement::DiskGroup>();
    group->ID = 100 + id;
    group->Disks = {disk};
    for (std::uint32_t i = 0; i < volumes; ++i)
      group->Spaces.push_back(std::make_shared<DiskManagement::Space>(DiskManagement::Space{
          .ID = 1000 * id + i, .SpaceVolume = std::make_shared<DiskManagement::Volume>()}));
    Model.Groups.push_back(group);
    Model.Disks.push_back(disk);
    return *disk;
  }

  void BootFrom(std::uint32_t diskId) {
    Model.OperatingSystems.push_back(std::make_shared<DiskManagement::OperatingSystem>(
        DiskManagement::OperatingSystem{.BootSpaceID = 1000 * diskId}));
  }

  Computer Model;
};

VMConfiguration Build(const Computer& computer, std::uint16_t type, Version host,
                      std::optional<VMInfo> info = std::nullopt) {
  VMConfigurationBuilder builder(Testing::ListedFacts::MachineOf(computer));
  if (info)
    builder.SetVMInfo(*info);
  return builder.Build(type, host);
}

std::vector<std::uint16_t> ControllersOf(const VMConfiguration& configuration) {
  std::vector<std::uint16_t> kinds;
  for (const VMDisk& disk : configuration.Disks)
    kinds.push_back(disk.Type);
  return kinds;
}

TEST(VMConfigurationBuilder, BootsASecondGenerationMachineFromScsi) {
  Machine machine;
  machine.Model.BootType = 2;
  machine.AddDisk(u"IFACE_ATA");
  machine.AddDisk(u"IFACE_ATA");
  machine.BootFrom(2);

  const VMConfiguration later = Build(machine.Model, 5, V(6, 3));
  EXPECT_EQ(later.Version, u"2");
  EXPECT_EQ(later.Firmware, 1);
  EXPECT_EQ(ControllersOf(later), (std::vector<std::uint16_t>{1, 2}));

  const VMConfiguration earlier = Build(machine.Model, 5, V(6, 2));
  EXPECT_EQ(earlier.Version, u"1");
  EXPECT_EQ(ControllersOf(earlier), (std::vector<std::uint16_t>{1, 1}));
}

TEST(VMConfigurationBuilder, LeavesOutTheDisksThatFindNoFreeSlot) {
  Machine machine;
  for (int i = 0; i < 6; ++i)
    machine.AddDisk(u"IFACE_SCSI");
  const VMConfiguration configuration = Build(machine.Model, 6, {});
  EXPECT_EQ(ControllersOf(configuration), (std::vector<std::uint16_t>{1, 1, 1, 1}));
  EXPECT_THAT(configuration.Disks,
              ElementsAre(Field(&VMDisk::Index, 1u), Field(&VMDisk::Index, 2u),
                          Field(&VMDisk::Index, 3u), Field(&VMDisk::Index, 4u)));

  Machine ata;
  ata.AddDisk(u"IFACE_ATA");
  EXPECT_EQ(ControllersOf(Build(ata.Model, 12, {})), (std::vector<std::uint16_t>{2}));
}

TEST(VMConfigurationBuilder, PlacesDisksInTheOrderOfTheirInterfacesAndAddresses) {
  Machine machine;
  machine.AddDisk(u"IFACE_SCSI");
  machine.AddDisk(u"IFACE_SATA");
  machine.AddDisk(u"IFACE_NVME");
  machine.AddDisk(u"IFACE_SAS");
  machine.AddDisk(u"IFACE_ATA").Bus = 1;
  machine.AddDisk(u"IFACE_ATA").Bus = 0;
  const VMInfo described{.Disks = {{.Type = 1, .BusNumber = 1, .DeviceNumber = 5, .Storage = u"b1"},
                                   {.Type = 1, .BusNumber = 0, .DeviceNumber = 6, .Storage = u"b0"},
                                   {.Type = 4, .DeviceNumber = 3, .Storage = u"nvme"}}};
  const VMConfiguration configuration = Build(machine.Model, 1, V(6, 7), described);
  // ATA on bus 0, ATA on bus 1, NVMe (which takes any free slot), SAS, SATA, SCSI.
  EXPECT_EQ(ControllersOf(configuration), (std::vector<std::uint16_t>{1, 1, 1, 2, 3, 2}));
  std::vector<std::u16string> storages;
  for (const VMDisk& disk : configuration.Disks)
    storages.push_back(disk.Storage);
  EXPECT_EQ(storages, (std::vector<std::u16string>{u"b0", u"b1", u"nvme", u"", u"", u""}));
}

TEST(VMConfigurationBuilder, SizesDisksWithAReservePerVolumeWithinThePlatformsLimits) {
  Machine machine;
  machine.AddDisk(u"IFACE_ATA").IsFullyCopied = true;
  EXPECT_EQ(Build(machine.Model, 10, {}).Disks.at(0).Size, 10745806848u);
  EXPECT_EQ(Build(machine.Model, 0, {}).Disks.at(0).Size, 10737418240u + Reserve512);

  Machine volumes;
  Disk& large = volumes.AddDisk(u"IFACE_SCSI", 10 * GiB, 3);
  large.SectorSize = 4096;
  const VMDisk disk = Build(volumes.Model, 1, V(6, 7)).Disks.at(0);
  EXPECT_EQ(disk.SectorSize, 512u);
  EXPECT_EQ(disk.Size, 10 * GiB + 3 * Reserve512);

  Machine small;
  small.AddDisk(u"IFACE_SCSI", 10 * MiB);
  small.AddDisk(u"IFACE_SCSI", 3072 * GiB);
  EXPECT_THAT(Build(small.Model, 5, V(6, 1)).Disks,
              ElementsAre(Field(&VMDisk::Size, GiB), Field(&VMDisk::Size, 2040 * GiB)));
  // Kind 2 keeps 16 TiB below 7.0, and is cut to 2040 GiB from 7.0 on.
  EXPECT_EQ(Build(small.Model, 10, V(6, 9)).Disks.at(1).Size, 3072 * GiB + 8 * MiB);
  EXPECT_EQ(Build(small.Model, 10, V(7, 0)).Disks.at(1).Size, 2040 * GiB);
}

TEST(VMConfigurationBuilder, TakesProcessorsMemoryNameAndDiskDetailsFromTheDescription) {
  Machine machine;
  machine.AddDisk(u"IFACE_SCSI").Bus = 2;
  VMDisk described{.Type = 2,
                   .AllocationType = 1,
                   .BusNumber = 2,
                   .DeviceNumber = 1,
                   .Metadata = {{.Key = {.ID = "uuid"}, .Value = {1, 2}}},
                   .Storage = u"[ds1]"};

  const VMConfiguration small = Build(
      machine.Model, 14, {},
      VMInfo{.Name = u"web", .MemorySize = 512 * MiB, .Disks = {described}, .Version = u"vmx-13"});
  EXPECT_EQ(small.Processors, 1u);
  EXPECT_EQ(small.ProcessorCores, 1u);
  EXPECT_EQ(small.Memory, 1073741824u);
  EXPECT_EQ(small.Name, u"web");
  EXPECT_EQ(small.Version, u"vmx-13");
  EXPECT_EQ(small.Disks.at(0).AllocationType, 1);
  EXPECT_EQ(small.Disks.at(0).Storage, u"[ds1]");
  EXPECT_EQ(small.Disks.at(0).Metadata, described.Metadata);

  const VMConfiguration capped =
      Build(machine.Model, 6, {}, VMInfo{.ProcessorsCount = 4, .MemorySize = 4096 * MiB});
  EXPECT_EQ(capped.Memory, 1572864000u);
  EXPECT_EQ(capped.Processors, 1u);
  EXPECT_EQ(Build(machine.Model, 19, {}, VMInfo{.MemorySize = ~std::uint64_t{0}}).Memory,
            4503599626321920u);

  described.DeviceNumber = 2;
  const VMConfiguration unmatched = Build(machine.Model, 1, {}, VMInfo{.Disks = {described}});
  EXPECT_EQ(unmatched.Disks.at(0).Storage, u"");

  const VMConfiguration none = Build(machine.Model, 1, {});
  EXPECT_FALSE(none.Processors);
  EXPECT_FALSE(none.ProcessorCores);
  EXPECT_FALSE(none.Memory);
  EXPECT_EQ(none.Name, u"");
  EXPECT_EQ(none.Version, u"");
  EXPECT_TRUE(none.Disks.at(0).DeleteOnTermination);
}

}  // namespace
}  // namespace MigrationManagement
