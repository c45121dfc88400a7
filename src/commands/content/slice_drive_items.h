#pragma once

#include <cstdint>
#include <string>

#include "machine_lookups/drive_item.h"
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

/// A space of a backup under the name that the listing gives it; the flags "Act", "Pri", "Sys" and
/// "Boot".
class DmSpaceItem final : public DriveItem {
public:
  DmSpaceItem(const DiskManagement::Space& space, std::u16string name)
    : Space(space), Name(std::move(name)) {}

  std::u16string GetNumber() const override { return Name; }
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

private:
  const DiskManagement::Space& Space;
  const std::u16string Name;
};

}  // namespace CommandLine
