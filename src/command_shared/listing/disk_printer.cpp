#include "command_shared/listing/disk_printer.h"

#include <memory>
#include <optional>

#include "command_shared/listing/volume_item.h"
#include "machine_lookups/drive_item.h"
#include "machine_lookups/space_names.h"
#include "messages/disk_listing.h"
#include "types/disk.h"

namespace CommandLine {
namespace {

using Gtob::Gxt::Item;

constexpr std::string_view DiskTypes[] = {"mms::disk::disk", "mms::vm::disk"};
constexpr std::string_view VolumeTypes[] = {"mms::disk::volume", "mms::vm::volume"};
constexpr std::string_view FreeSpaceTypes[] = {"mms::disk::free_space", "mms::vm::free_space"};
constexpr std::string_view DynamicVolumesRootType = "mms::disk::volumes_root";

template <std::size_t N>
bool IsOneOf(const std::string& type, const std::string_view (&types)[N]) {
  for (const std::string_view each : types) {
    if (type == each)
      return true;
  }
  return false;
}

/// Names the volumes and free spaces of one disk, or of the dynamic groups, as the commands take
/// them back.
class SpaceNaming {
public:
  virtual ~SpaceNaming() = default;
  virtual std::u16string NameVolume(const Item& volume) = 0;
  virtual std::u16string NameFreeSpace() = 0;
};

/// "<disk>-<n>", n the operating system's number of the volume, or its place on the disk; and
/// "Unallocated-<disk>-<k>".
class BasicSpaceNaming final : public SpaceNaming {
public:
  BasicSpaceNaming(std::uint32_t diskNumber, bool byOssNumber)
    : DiskNumber(diskNumber), ByOssNumber(byOssNumber) {}

  std::u16string NameVolume(const Item& volume) override {
    ++Places;
    const std::uint32_t number =
        ByOssNumber
            ? DiskManagement::VolumeRowView(volume.Attributes.get()).VolumeNumber().value_or(0)
            : Places;
    return BasicVolumeName(DiskNumber, number);
  }
  std::u16string NameFreeSpace() override { return BasicFreeSpaceName(DiskNumber, ++FreeSpaces); }

private:
  const std::uint32_t DiskNumber;
  const bool ByOssNumber;
  std::uint32_t Places = 0;
  std::uint32_t FreeSpaces = 0;
};

/// "Dyn<n>" and "Unallocated-Dyn<k>", by the place of each among all spaces of the dynamic groups,
/// in the order in which they come. The disk manager's own names of the volumes are not read: the
/// commands count places in its layout, and so must the names shown.
class DynamicSpaceNaming final : public SpaceNaming {
public:
  explicit DynamicSpaceNaming(DynamicSpaceNames& names) : Names(names) {}

  std::u16string NameVolume(const Item&) override { return Names.Next(false); }
  std::u16string NameFreeSpace() override { return Names.Next(true); }

private:
  DynamicSpaceNames& Names;
};

/// Prints the volumes and free spaces of one disk.
class VolumeConsumer {
public:
  VolumeConsumer(std::unique_ptr<SpaceNaming> naming, TablePrinter& table,
                 const DiskPrintSettings& settings, std::uint32_t sectorSize)
    : Naming(std::move(naming)), Table(table), Settings(settings), SectorSize(sectorSize) {}

  bool Consume(Item item) {
    const std::string& type = item.ID.GetItemType();
    if (IsOneOf(type, VolumeTypes)) {
      std::u16string name = Naming->NameVolume(item);
      Print(std::move(item), std::move(name));
    } else if (IsOneOf(type, FreeSpaceTypes)) {
      // A free space that is left out still counts.
      std::u16string name = Naming->NameFreeSpace();
      if (!Settings.FullVolumes)
        Print(std::move(item), std::move(name));
    }
    return false;
  }

private:
  void Print(Item item, std::u16string name) {
    const VolumeItem volume(std::move(item), std::move(name), Settings, SectorSize);
    Table.AddRow(BuildDriveItemRow(volume));
  }

  const std::unique_ptr<SpaceNaming> Naming;
  TablePrinter& Table;
  const DiskPrintSettings& Settings;
  const std::uint32_t SectorSize;
};

}  // namespace

DiskConsumer::DiskConsumer(ItemProvider& items, TablePrinter& table, TextView& output,
                           DiskPrintSettings settings)
  : Items(items), Table(table), Output(output), Settings(std::move(settings)) {}

bool DiskConsumer::Consume(Item item) {
  const DiskItem disk(std::move(item), Settings);
  const std::string& type = disk.GetKey().GetItemType();
  std::optional<VolumeConsumer> volumes;
  if (IsOneOf(type, DiskTypes)) {
    Table.AddRow(BuildDriveItemRow(disk));
    volumes.emplace(std::make_unique<BasicSpaceNaming>(disk.GetDiskNumber(), Settings.OssNumbers),
                    Table, Settings, disk.GetSectorSize());
  } else if (type == DynamicVolumesRootType) {
    Output.Write(std::u16string(Messages::GetText(Msg::DynamicVolumesHeading)) + u"\n");
    volumes.emplace(std::make_unique<DynamicSpaceNaming>(DynamicNames), Table, Settings,
                    disk.GetSectorSize());
  } else {
    return false;
  }

  Failure = Items.BrowseChildren(disk.GetKey(), nullptr,
                                 [&](Item child) { return volumes->Consume(std::move(child)); });
  return static_cast<bool>(Failure);
}

}  // namespace CommandLine
