#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domains/item_tree/items/item.h"
#include "machine_lookups/disk_print_settings.h"

namespace CommandLine {

/// A disk, a volume or a free space of a machine's item tree, as the cells of a disk listing. A
/// property that is missing or of another kind shows as empty or 0; only sizes can fail, as
/// Utils::SizeToString does.
class DriveItem {
public:
  DriveItem() = default;
  DriveItem(const DriveItem&) = delete;
  DriveItem& operator=(const DriveItem&) = delete;
  virtual ~DriveItem() = default;

  virtual std::u16string GetNumber() const = 0;
  virtual std::u16string GetPartition() const = 0;
  virtual std::u16string GetFlags() const = 0;
  virtual std::u16string GetStart() const = 0;
  virtual std::u16string GetSize() const = 0;
  virtual std::u16string GetType() const = 0;
  virtual std::u16string GetGuid() const = 0;
  virtual std::u16string GetInterface() const = 0;
  virtual std::u16string GetLetter() const = 0;
  virtual std::u16string GetLinuxDevice() const = 0;
};

/// What disks and volumes share: the item, and the settings of the listing.
class DriveItemBase : public DriveItem {
public:
  DriveItemBase(Gtob::Gxt::Item source, DiskPrintSettings options)
    : Source(std::move(source)), Options(std::move(options)) {}

  const Gtob::Gxt::ItemKey& GetKey() const { return Source.ID; }
  const DiskPrintSettings& GetPrintOptions() const { return Options; }

  /// The item's "Type".
  std::u16string GetType() const override;
  /// The item's "Guid"; empty for the all-zero GUID.
  std::u16string GetGuid() const override;

protected:
  /// Null when the item has no attributes.
  const Por::Unit* GetData() const { return Source.Attributes.get(); }

  const Gtob::Gxt::Item Source;
  const DiskPrintSettings Options;
};

/// A disk: its number, size, interface, type and GUID. The cells of volumes are empty.
class DiskItem final : public DriveItemBase {
public:
  using DriveItemBase::DriveItemBase;

  std::uint32_t GetDiskNumber() const;
  std::uint32_t GetSectorSize() const;

  /// The item's displayed name.
  std::u16string GetNumber() const override { return Source.DisplayedName; }
  std::u16string GetPartition() const override { return {}; }
  std::u16string GetFlags() const override { return {}; }
  std::u16string GetStart() const override { return {}; }
  /// Empty when the item has no attributes.
  std::u16string GetSize() const override;
  std::u16string GetInterface() const override;
  std::u16string GetLetter() const override { return {}; }
  std::u16string GetLinuxDevice() const override { return {}; }
};

/// One cell for each column key of the item's settings that names a cell; others add none.
std::vector<std::u16string> BuildDriveItemRow(const DriveItemBase& item);

}  // namespace CommandLine
