#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine_lookups/drive_item.h"

namespace CommandLine {

/// The size in the unit, as Utils::SizeToString writes it; in sectors of 0 bytes, which a row
/// whose disk tells no sector has, Code::InvalidArgument naming the row.
std::u16string ListedSize(std::uint64_t bytes, Utils::SizeMeasureUnit unit, std::uint64_t sector,
                          std::u16string_view name);

/// A volume or a free space in a disk listing, under the name that the commands take for it
/// (space_names.h).
class VolumeItem final : public DriveItemBase {
public:
  VolumeItem(Gtob::Gxt::Item source, std::u16string name, DiskPrintSettings options,
             std::uint64_t sectorSize);

  std::u16string GetNumber() const override { return Name; }
  std::u16string GetPartition() const override { return Source.DisplayedName; }
  /// "Pri" and "Act", separated by a comma.
  std::u16string GetFlags() const override;
  std::u16string GetStart() const override;
  std::u16string GetSize() const override;
  std::u16string GetInterface() const override { return {}; }
  std::u16string GetLetter() const override;
  std::u16string GetLinuxDevice() const override;

private:
  const std::u16string Name;
  const std::uint64_t SectorSize;
};

}  // namespace CommandLine
