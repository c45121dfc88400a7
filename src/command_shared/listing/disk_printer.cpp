#include "command_shared/listing/disk_printer.h"

#include <algorithm>
#include <utility>

#include "command_shared/listing/listed_disk.h"
#include "command_shared/listing/volume_item.h"
#include "machine_lookups/drive_item.h"
#include "machine_lookups/space_numbering.h"
#include "messages/disk_listing.h"
#include "types/disk.h"

namespace CommandLine {
namespace {

using DiskManagement::ModelSpace;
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

/// A row to print: the heading of the dynamic volumes, a disk, or a volume or free space, with
/// where the facts hold it.
struct DiskConsumer::Row {
  bool IsHeading = false;
  /// The item of a disk or of a space.
  std::optional<Item> Source;
  /// Of a disk's row, its disk among the facts' disks; of a space's, the basic disk whose row it
  /// follows, none for a dynamic volume's.
  std::optional<std::size_t> Disk;
  /// Of a space's row: its group among the facts' groups, and its place in that group's list.
  std::optional<std::size_t> Group;
  std::size_t Place = 0;
};

DiskConsumer::DiskConsumer(ItemProvider& items, TablePrinter& table, TextView& output,
                           DiskPrintSettings settings)
  : Items(items), Table(table), Output(output), Settings(std::move(settings)) {}

DiskConsumer::~DiskConsumer() = default;

bool DiskConsumer::Consume(Item item) {
  const DiskItem read(item, Settings);
  const std::string& type = read.GetKey().GetItemType();
  if (IsOneOf(type, DiskTypes)) {
    // Each disk item is a disk of its own, whatever number it shows.
    const std::size_t disk = Facts.Disks.size();
    Facts.Disks.push_back({.Id = static_cast<std::uint32_t>(disk + 1),
                           .Number = read.GetDiskNumber(),
                           .Sector = read.GetSectorSize()});
    Rows.push_back({.Source = std::move(item), .Disk = disk});
    ConsumeSpaces(read.GetKey(), BasicScheme, disk);
  } else if (type == DynamicVolumesRootType) {
    // The root tells the one sector of the dynamic spaces, whose disks their items do not name.
    Facts.DynamicSector = std::max(Facts.DynamicSector, read.GetSectorSize());
    Rows.push_back({.IsHeading = true});
    ConsumeSpaces(read.GetKey(), DynamicScheme, std::nullopt);
  } else {
    return false;
  }
  return static_cast<bool>(Failure);
}

void DiskConsumer::ConsumeSpaces(const Gtob::Gxt::ItemKey& parent, std::u16string_view scheme,
                                 std::optional<std::size_t> disk) {
  const std::size_t group = Facts.Groups.size();
  Facts.Groups.push_back({.Id = ++LastId, .Scheme = std::u16string(scheme)});
  if (disk)
    Facts.Groups[group].DiskIds.push_back(Facts.Disks[*disk].Id);
  Failure = Items.BrowseChildren(parent, nullptr, [&](Item child) {
    const std::string& type = child.ID.GetItemType();
    const bool isVolume = IsOneOf(type, VolumeTypes);
    if (!isVolume && !IsOneOf(type, FreeSpaceTypes))
      return false;
    const DiskManagement::VolumeRowView row(child.Attributes.get());
    DiskManagement::SpaceFacts space{.Id = ++LastId};
    if (isVolume)
      space.Volume = DiskManagement::ModelVolume{.Number = row.VolumeNumber().value_or(0)};
    // The dynamic volumes' items do not say on which disks they lie.
    if (disk)
      space.Pieces.push_back({.DiskId = Facts.Disks[*disk].Id,
                              .Start = row.VolumeStart().value_or(0),
                              .Size = row.VolumeSize().value_or(0)});
    std::vector<DiskManagement::SpaceFacts>& spaces = Facts.Groups[group].Spaces;
    Rows.push_back(
        {.Source = std::move(child), .Disk = disk, .Group = group, .Place = spaces.size()});
    spaces.push_back(std::move(space));
    return false;
  });
}

void DiskConsumer::Print() {
  const DiskManagement::ModelMachine machine(DiskManagement::FactsKey{}, std::exchange(Facts, {}));
  LastId = 0;
  std::vector<Row> rows = std::exchange(Rows, {});
  for (Row& row : rows) {
    if (row.IsHeading) {
      Output.Write(OwnText(std::u16string(Messages::GetText(Msg::DynamicVolumesHeading)) + u"\n"));
    } else if (!row.Group) {
      const ListedDisk disk(std::move(*row.Source), Settings,
                            DiskName(machine.Disks()[*row.Disk].Number()));
      Table.AddRow(BuildDriveItemRow(disk));
    } else {
      const ModelSpace space = machine.Groups()[*row.Group].Spaces()[row.Place];
      // A free space that is left out still counts.
      if (!space.IsVolume() && Settings.FullVolumes)
        continue;
      std::u16string name = row.Disk
                                ? NameOn(space, machine.Disks()[*row.Disk], Settings.OssNumbers)
                                : DynamicName(space);
      // In the sectors in which the commands take a place in the space back.
      const VolumeItem volume(std::move(*row.Source), std::move(name), Settings,
                              space.CountSector());
      Table.AddRow(BuildDriveItemRow(volume));
    }
  }
}

}  // namespace CommandLine
