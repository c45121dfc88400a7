#include "command_shared/listing/disk_printer.h"

#include <memory>
#include <optional>

#include "command_shared/listing/listed_disk.h"
#include "command_shared/listing/volume_item.h"
#include "machine_lookups/space_numbering.h"
#include "messages/disk_listing.h"

namespace CommandLine {
namespace {

using DiskManagement::Space;
using Gtob::Gxt::Item;

constexpr std::string_view DiskTypes[] = {"mms::disk::disk", "mms::vm::disk"};
constexpr std::string_view VolumeTypes[] = {"mms::disk::volume", "mms::vm::volume"};
constexpr std::string_view FreeSpaceTypes[] = {"mms::disk::free_space", "mms::vm::free_space"};
constexpr std::string_view DynamicVolumesRootType = "mms::disk::volumes_root";

/// The schemes under which the numbering reads the spaces of a disk's item, and of the dynamic
/// volumes' items.
constexpr std::u16string_view BasicScheme = u"PS_MBR";
constexpr std::u16string_view DynamicScheme = u"PS_DYNAMIC";

template <std::size_t N>
bool IsOneOf(const std::string& type, const std::string_view (&types)[N]) {
  for (const std::string_view each : types) {
    if (type == each)
      return true;
  }
  return false;
}

}  // namespace

/// A row to print: a disk, the heading of the dynamic volumes, or a volume or free space with its
/// space in the machine that the numbering reads.
struct DiskConsumer::Row {
  std::unique_ptr<ListedDisk> Disk;
  bool IsHeading = false;
  std::optional<Item> SpaceItem;
  std::shared_ptr<Space> Record;
  /// The basic disk that the space's row belongs to; null for a dynamic volume's.
  std::shared_ptr<DiskManagement::Disk> OnDisk;
  std::uint32_t SectorSize = 0;
};

DiskConsumer::DiskConsumer(ItemProvider& items, TablePrinter& table, TextView& output,
                           DiskPrintSettings settings)
  : Items(items), Table(table), Output(output), Settings(std::move(settings)) {}

DiskConsumer::~DiskConsumer() = default;

bool DiskConsumer::Consume(Item item) {
  auto disk = std::make_unique<ListedDisk>(std::move(item), Settings);
  const std::string& type = disk->GetKey().GetItemType();
  const DriveItemBase& parent = *disk;
  if (IsOneOf(type, DiskTypes)) {
    // Each disk item is a disk of its own, whatever number it shows.
    auto record = std::make_shared<DiskManagement::Disk>();
    record->ID = static_cast<std::uint32_t>(Machine.Disks.size() + 1);
    record->NtNumber = disk->GetDiskNumber();
    Machine.Disks.push_back(record);
    const std::uint32_t sectorSize = disk->GetSectorSize();
    Rows.push_back({.Disk = std::move(disk)});
    ConsumeSpaces(*Rows.back().Disk, std::u16string(BasicScheme), std::move(record), sectorSize);
  } else if (type == DynamicVolumesRootType) {
    const std::uint32_t sectorSize = disk->GetSectorSize();
    Rows.push_back({.IsHeading = true});
    ConsumeSpaces(parent, std::u16string(DynamicScheme), nullptr, sectorSize);
  } else {
    return false;
  }
  return static_cast<bool>(Failure);
}

void DiskConsumer::ConsumeSpaces(const DriveItemBase& parent, std::u16string scheme,
                                 std::shared_ptr<DiskManagement::Disk> disk,
                                 std::uint32_t sectorSize) {
  auto group = std::make_shared<DiskManagement::DiskGroup>();
  group->Scheme = std::move(scheme);
  if (disk)
    group->Disks.push_back(disk);
  Machine.Groups.push_back(group);
  Failure = Items.BrowseChildren(parent.GetKey(), nullptr, [&](Item child) {
    const std::string& type = child.ID.GetItemType();
    const bool isVolume = IsOneOf(type, VolumeTypes);
    if (!isVolume && !IsOneOf(type, FreeSpaceTypes))
      return false;
    const DiskManagement::VolumeRowView row(child.Attributes.get());
    auto space = std::make_shared<Space>();
    if (isVolume) {
      space->SpaceVolume = std::make_shared<DiskManagement::Volume>();
      space->SpaceVolume->Number = row.VolumeNumber().value_or(0);
    }
    // The dynamic volumes' items do not say on which disks they lie.
    if (disk)
      space->SubDisks.push_back(std::make_shared<DiskManagement::SubDisk>(
          DiskManagement::SubDisk{.DiskID = disk->ID,
                                  .Start = row.VolumeStart().value_or(0),
                                  .Size = row.VolumeSize().value_or(0)}));
    group->Spaces.push_back(space);
    Rows.push_back({.SpaceItem = std::move(child),
                    .Record = std::move(space),
                    .OnDisk = disk,
                    .SectorSize = sectorSize});
    return false;
  });
}

void DiskConsumer::Print() {
  const SpaceNumbering numbering(Machine);
  std::vector<Row> rows = std::move(Rows);
  Rows.clear();
  for (Row& row : rows) {
    if (row.Disk) {
      Table.AddRow(BuildDriveItemRow(*row.Disk));
    } else if (row.IsHeading) {
      Output.Write(std::u16string(Messages::GetText(Msg::DynamicVolumesHeading)) + u"\n");
    } else {
      // A free space that is left out still counts.
      if (!row.Record->SpaceVolume && Settings.FullVolumes)
        continue;
      std::u16string name = row.OnDisk
                                ? numbering.NameOn(*row.Record, *row.OnDisk, Settings.OssNumbers)
                                : numbering.DynamicName(*row.Record);
      const VolumeItem volume(std::move(*row.SpaceItem), std::move(name), Settings, row.SectorSize);
      Table.AddRow(BuildDriveItemRow(volume));
    }
  }
}

}  // namespace CommandLine
