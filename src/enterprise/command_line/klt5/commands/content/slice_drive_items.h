#pragma once

#include <cstdint>
#include <string>

#include "enterprise/command_support/machine_helpers/drive_item.h"
#include "types/disk.h"

// The disks and spaces of a disk backup, as the cells of its listing. Each borrows its record,
// which must outlive it. A space without a volume is unallocated, and its volume's cells are empty.

namespace CommandLine {

/// "Disk <number>", its partitioning scheme, size, interface and model.
class DmDiskItem final : public DriveItem {
public:
  explicit DmDiskItem(const DiskManagement::Disk& disk) : Disk(disk) {}

  std::u16string GetNumber() const override;
  std::u16string GetPartition() const override { return Disk.DeviceName; }
  std::u16string GetFlags() const override { return {}; }
  std::u16string GetStart() const override { return {}; }
  std::u16string GetSize() const override;
  std::u16string GetType() const override { return Disk.BaseSchema; }
  std::u16string GetGuid() const override;
  std::u16string GetInterface() const override { return Disk.InterfaceTypeHuman; }
  std::u16string GetLetter() const override { return {}; }
  std::u16string GetLinuxDevice() const override { return {}; }
  std::u16string GetModel() const { return Disk.DeviceModel; }

private:
  const DiskManagement::Disk& Disk;
};

/// "<disk>-<volume number>", or "Unallocated"; the flags "Act", "Pri", "Sys" and "Boot".
class DmSpaceItem : public DriveItem {
public:
  DmSpaceItem(const DiskManagement::Space& space, std::uint64_t diskNumber)
    : Space(space), DiskNumber(diskNumber) {}

  std::u16string GetNumber() const override;
  std::u16string GetPartition() const override { return Space.DisplayName; }
  std::u16string GetFlags() const override;
  std::u16string GetStart() const override { return {}; }
  std::u16string GetSize() const override;
  /// The file system's.
  std::u16string GetType() const override;
  std::u16string GetGuid() const override;
  std::u16string GetInterface() const override { return {}; }
  std::u16string GetLetter() const override;
  std::u16string GetLinuxDevice() const override;

  /// The number of the operating system. Only for a space with a volume.
  virtual std::uint32_t GetVolumeNumber() const { return Space.SpaceVolume->Number; }

protected:
  const DiskManagement::Space& Space;
  const std::uint64_t DiskNumber;
};

/// A space numbered by its place among all spaces of the listing.
class SequentialVolumeItem final : public DmSpaceItem {
public:
  SequentialVolumeItem(const DiskManagement::Space& space, std::uint64_t diskNumber,
                       std::uint32_t number)
    : DmSpaceItem(space, diskNumber), Number(number) {}

  std::uint32_t GetVolumeNumber() const override { return Number; }

private:
  const std::uint32_t Number;
};

/// "Dyn<number>", or "Unallocated-Dyn".
class DmDynamicVolumeItem final : public DmSpaceItem {
public:
  DmDynamicVolumeItem(const DiskManagement::Space& space, std::uint32_t number)
    : DmSpaceItem(space, 0), Number(number) {}

  std::u16string GetNumber() const override;

private:
  const std::uint32_t Number;
};

}  // namespace CommandLine
