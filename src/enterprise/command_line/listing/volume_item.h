#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "enterprise/command_support/machine_helpers/drive_item.h"

namespace CommandLine {

/// A volume or a free space in a disk listing. Its name comes from a pattern in which {0} is the
/// item's displayed name, {1} the disk's number and {2} the number given to the item.
class VolumeItem final : public DriveItemBase {
public:
  VolumeItem(Gtob::Gxt::Item source, std::uint32_t diskNumber, std::uint32_t number,
             std::u16string_view pattern, DiskPrintSettings options, std::uint64_t sectorSize);

  std::u16string GetNumber() const override;
  std::u16string GetPartition() const override { return Source.DisplayedName; }
  /// "Pri" and "Act", separated by a comma.
  std::u16string GetFlags() const override;
  std::u16string GetStart() const override;
  std::u16string GetSize() const override;
  std::u16string GetInterface() const override { return {}; }
  std::u16string GetLetter() const override;
  std::u16string GetLinuxDevice() const override;

private:
  const std::uint32_t DiskNumber;
  const std::uint32_t Number;
  const std::u16string Pattern;
  const std::uint64_t SectorSize;
};

}  // namespace CommandLine
