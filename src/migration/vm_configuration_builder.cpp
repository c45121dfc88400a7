#include "migration/vm_configuration_builder.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace MigrationManagement {

namespace {

using DiskManagement::ModelDisk;

constexpr std::uint32_t UefiBoot = 2;
constexpr std::uint64_t ReservedSectors = 16128;
constexpr std::uint16_t HyperV = 5;
constexpr Version FirstWithGenerations{.Major = 6, .Minor = 3};

struct InterfaceKinds {
  std::u16string_view Text;
  /// The controller that the disk would rather have.
  std::uint32_t Controller;
  /// As the backup's description of the machine names it.
  std::uint16_t Described;
};

constexpr InterfaceKinds Interfaces[] = {
    {u"IFACE_ATA", AtaController, 1},
    {u"IFACE_SCSI", ScsiController, 2},
    {u"IFACE_SAS", ScsiController, 2},
    {u"IFACE_SATA", SataController, 3},
    {u"IFACE_NVME", 0, 4},
};

InterfaceKinds KindsOf(std::u16string_view interface) {
  for (const InterfaceKinds& kinds : Interfaces) {
    if (kinds.Text == interface)
      return kinds;
  }
  return {interface, 0, 0};
}

struct ControllerSlot {
  std::uint32_t Kind;
  std::uint32_t Free;
  bool Bootable;
};

template <typename Condition>
ControllerSlot* FindSlot(std::vector<ControllerSlot>& slots, Condition condition) {
  const auto slot = std::ranges::find_if(
      slots, [&](const ControllerSlot& one) { return one.Free > 0 && condition(one); });
  return slot == slots.end() ? nullptr : &*slot;
}

ControllerSlot* ChooseController(std::vector<ControllerSlot>& slots, std::uint32_t kind,
                                 bool boot) {
  ControllerSlot* slot = nullptr;
  if (boot) {
    slot = FindSlot(slots, [&](const auto& one) { return one.Kind == kind && one.Bootable; });
    if (!slot)
      slot = FindSlot(slots, [](const auto& one) { return one.Bootable; });
  }
  if (!slot)
    slot = FindSlot(slots, [&](const auto& one) { return one.Kind == kind; });
  if (!slot)
    slot = FindSlot(slots, [](const auto&) { return true; });
  return slot;
}

std::uint64_t AddCapped(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

std::uint64_t RoundUp(std::uint64_t size, std::uint64_t alignment) {
  const std::uint64_t rest = size % alignment;
  return rest == 0 ? size : AddCapped(size, alignment - rest);
}

/// The volumes of the group that the disk names.
std::size_t CountVolumesOfGroup(const DiskManagement::ModelMachine& machine,
                                const ModelDisk& disk) {
  const std::optional<DiskManagement::ModelGroup> group = machine.GroupOfId(disk.NamedGroupId());
  if (!group)
    return 0;
  return static_cast<std::size_t>(std::ranges::count_if(
      group->Spaces(), [](const DiskManagement::ModelSpace& space) { return space.IsVolume(); }));
}

bool LessInPlacement(const ModelDisk& a, const ModelDisk& b) {
  if (a.InterfaceType() != b.InterfaceType())
    return a.InterfaceType() < b.InterfaceType();
  return std::tuple(a.Host(), a.Bus(), a.Target()) < std::tuple(b.Host(), b.Bus(), b.Target());
}

}  // namespace

VMConfigurationBuilder::VMConfigurationBuilder(DiskManagement::ModelMachine machine)
  : Machine(std::move(machine)), Firmware(Machine.BootType() == UefiBoot ? 1 : 0) {}

void VMConfigurationBuilder::SetVMInfo(VMInfo info) {
  Info = std::move(info);
}

std::u16string VMConfigurationBuilder::GetVersionText(std::uint16_t vmType,
                                                      const Version& host) const {
  if (vmType == HyperV)
    return host < FirstWithGenerations || Firmware != 1 ? u"1" : u"2";
  return Info ? Info->Version : std::u16string();
}

bool VMConfigurationBuilder::IsBootDisk(const ModelDisk& disk) const {
  const std::optional<DiskManagement::ModelGroup> group = disk.Group();
  // A system that names no boot space marks no disk.
  return group && std::ranges::any_of(group->Spaces(), &DiskManagement::ModelSpace::IsBootSpace);
}

VMConfiguration VMConfigurationBuilder::Build(std::uint16_t vmType, const Version& host) const {
  const std::u16string versionText = GetVersionText(vmType, host);
  const VMHardwareLimits limits{
      .Type = vmType, .Host = host, .Hardware = ParseVersion(versionText)};

  VMConfiguration configuration{.Type = vmType, .Firmware = Firmware, .Version = versionText};
  std::vector<VMDisk> described;
  if (Info) {
    configuration.Processors =
        std::min(GetMaxProcessors(limits), Info->ProcessorsCount ? Info->ProcessorsCount : 1);
    configuration.ProcessorCores =
        std::min(GetMaxCores(limits), Info->ProcessorCores ? Info->ProcessorCores : 1);
    configuration.Memory = std::min(std::max(Info->MemorySize, GetMinMemory(limits) << 20),
                                    GetMaxMemory(limits) << 20);
    configuration.Name = Info->Name;
    described = Info->Disks;
  }

  std::vector<ModelDisk> disks(Machine.Disks().begin(), Machine.Disks().end());
  std::ranges::stable_sort(disks, LessInPlacement);

  std::vector<ControllerSlot> slots;
  for (const std::uint32_t kind : {AtaController, SataController, ScsiController})
    slots.push_back({kind, GetControllerSlots(limits, kind), IsBootable(limits, kind)});
  const std::uint32_t maxSectorSize = GetMaxSectorSize(limits);

  for (const ModelDisk& disk : disks) {
    const InterfaceKinds kinds = KindsOf(disk.InterfaceType());
    ControllerSlot* slot = ChooseController(slots, kinds.Controller, IsBootDisk(disk));
    if (!slot)
      continue;
    --slot->Free;

    const std::uint32_t sector = std::min(disk.Sector(), maxSectorSize);
    VMDisk vmDisk{.Index = static_cast<std::uint32_t>(configuration.Disks.size() + 1),
                  .Type = static_cast<std::uint16_t>(slot->Kind),
                  .SectorSize = sector,
                  .DeleteOnTermination = true};
    const std::uint64_t reserve = ReservedSectors * std::uint64_t{sector};
    const std::uint64_t reserves = disk.IsFullyCopied() ? 1 : CountVolumesOfGroup(Machine, disk);
    std::uint64_t size = disk.Size();
    for (std::uint64_t i = 0; i < reserves; ++i)
      size = AddCapped(size, reserve);
    size = std::max(RoundUp(size, GetDiskAlignment(limits)), GetMinDiskSize(limits));
    vmDisk.Size = std::min(size, GetMaxDiskSize(limits, slot->Kind));

    const auto match = std::ranges::find_if(described, [&](const VMDisk& one) {
      return one.Type == kinds.Described && one.BusNumber == disk.Bus() &&
             one.DeviceNumber == disk.Target();
    });
    if (match != described.end()) {
      vmDisk.AllocationType = match->AllocationType;
      vmDisk.Metadata = match->Metadata;
      vmDisk.Storage = match->Storage;
    }
    configuration.Disks.push_back(std::move(vmDisk));
  }
  return configuration;
}

}  // namespace MigrationManagement
