#pragma once

#include <cstdint>
#include <string>

#include "machine_lookups/drive_item.h"

namespace CommandLine {

/// "Disk <number>": the name under which the listings show a disk, and by which the commands take
/// it back as they take its bare number.
std::u16string DiskName(std::uint64_t number);

/// A disk in a disk listing under the name that the listing gives it: that of its number in the
/// listing's machine, which the names of its volumes carry, whatever name the item displays (a
/// service may name its disks by the order in which it lists them). Its other cells are those of
/// the DiskItem.
class ListedDisk final : public DriveItemBase {
public:
  ListedDisk(Gtob::Gxt::Item source, DiskPrintSettings options, std::u16string name);

  std::u16string GetNumber() const override { return Name; }
  std::u16string GetPartition() const override { return Disk.GetPartition(); }
  std::u16string GetFlags() const override { return Disk.GetFlags(); }
  std::u16string GetStart() const override { return Disk.GetStart(); }
  /// The disk's size; in sectors, for a disk that tells none, Code::InvalidArgument naming it.
  std::u16string GetSize() const override;
  std::u16string GetInterface() const override { return Disk.GetInterface(); }
  std::u16string GetLetter() const override { return Disk.GetLetter(); }
  std::u16string GetLinuxDevice() const override { return Disk.GetLinuxDevice(); }

private:
  const DiskItem Disk;
  const std::u16string Name;
};

}  // namespace CommandLine
