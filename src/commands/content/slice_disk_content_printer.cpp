#include "commands/content/slice_disk_content_printer.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "command_shared/listing/table.h"
#include "commands/content/content_error_codes.h"
#include "data/por/errors.h"
#include "data/schema/unit_conversion.h"
#include "domains/data_management/item_keys.h"
#include "domains/disk_new_view/disk_model_facts.h"
#include "machine_lookups/space_numbering.h"
#include "messages/columns.h"
#include "messages/content_commands.h"
#include "messages/disk_listing.h"

namespace CommandLine {
namespace {

using Common::Error;
using DiskManagement::DiskGroup;
using DiskManagement::ModelDisk;
using DiskManagement::ModelSpace;
using DiskManagement::Space;
using Gtob::Gxt::Item;

constexpr std::u16string_view RowName = u"disk";

constexpr Column DiskColumns[] = {
    {Msg::ColumnDisk, 20},  {Msg::ColumnType, 20},      {Msg::ColumnSize, 20},
    {Msg::ColumnModel, 20}, {Msg::ColumnInterface, 20},
};

constexpr Column VolumeColumns[] = {
    {Msg::ColumnNumber, 20}, {Msg::ColumnPartition, 20}, {Msg::ColumnFlags, 20},
    {Msg::ColumnSize, 20},   {Msg::ColumnType, 20},      {Msg::ColumnGuid, 36},
};

template <typename Record>
Record ReadRecord(const Item& item) {
  if (!item.Attributes)
    throw Por::MakeElementNotFoundError("Root");
  return Por::Serialization::DeserializeFromUnit<Record>(*item.Attributes);
}

}  // namespace

std::u16string OssVolumeNumbering::NameVolume(const ModelSpace& space,
                                              const ModelDisk& disk) const {
  return NameOn(space, disk, true);
}

std::u16string SequentialVolumeNumbering::NameVolume(const ModelSpace& space,
                                                     const ModelDisk& disk) const {
  return NameOn(space, disk, false);
}

DiskOnlyContentPrinter::DiskOnlyContentPrinter(ViewFactory& views)
  : Table(OpenTable(views, RowName, DiskColumns)) {}

bool DiskOnlyContentPrinter::Consume(const Item& item) {
  if (item.ID.GetItemType() != DMS::DiskItemType)
    return false;
  for (const auto& disk : ReadRecord<DiskGroup>(item).Disks) {
    const DmDiskItem row(*disk);
    Table->AddRow(
        {row.GetNumber(), row.GetType(), row.GetSize(), row.GetModel(), row.GetInterface()});
  }
  return false;
}

/// A row to print: a disk, or a space of a group of the facts (the disk whose row it follows, none
/// for a dynamic space's), each with the record that its cells show.
struct DiskAndVolumeContentPrinter::Row {
  std::shared_ptr<DiskManagement::Disk> DiskRecord;
  std::shared_ptr<Space> SpaceRecord;
  /// The disk among the facts' disks, of a disk's row or of the row of a space that follows it.
  std::optional<std::size_t> Disk;
  /// Of a space's row: its group among the facts' groups, and its place in that group's list.
  std::size_t Group = 0;
  std::size_t Place = 0;
};

DiskAndVolumeContentPrinter::DiskAndVolumeContentPrinter(ItemProvider& items,
                                                         Por::SharedUnit context,
                                                         VolumeNumbering& numbering,
                                                         ViewFactory& views)
  : Items(items),
    Context(std::move(context)),
    Numbering(numbering),
    Table(OpenTable(views, RowName, VolumeColumns)) {}

DiskAndVolumeContentPrinter::~DiskAndVolumeContentPrinter() = default;

bool DiskAndVolumeContentPrinter::Consume(const Item& item) {
  const std::string& type = item.ID.GetItemType();
  if (type == DMS::DiskItemType) {
    auto group = std::make_shared<DiskGroup>(ReadRecord<DiskGroup>(item));
    // The facts pass over the empty handles of a record, and so do the rows, in the same order.
    DiskManagement::MachineFacts read =
        DiskManagement::FactsOf({}, {.Groups = {group}, .Disks = group->Disks});
    DiskManagement::GroupFacts& facts = read.Groups.front();
    // Whatever its scheme, the spaces of a disk's record are named as that disk's.
    facts.Scheme = u"PS_MBR";
    const std::size_t groupIndex = Backup.Groups.size();
    std::size_t diskIndex = Backup.Disks.size();
    for (const auto& disk : group->Disks) {
      if (!disk)
        continue;
      Rows.push_back({.DiskRecord = disk, .Disk = diskIndex});
      std::size_t place = 0;
      for (const auto& space : group->Spaces) {
        if (space)
          Rows.push_back(
              {.SpaceRecord = space, .Disk = diskIndex, .Group = groupIndex, .Place = place++});
      }
      ++diskIndex;
    }
    std::ranges::move(read.Disks, std::back_inserter(Backup.Disks));
    Backup.Groups.push_back(std::move(facts));
  } else if (type == DMS::DynamicVolumeItemType) {
    auto space = std::make_shared<Space>(ReadRecord<Space>(item));
    auto group = std::make_shared<DiskGroup>(DiskGroup{.Spaces = {space}});
    DiskManagement::MachineFacts read = DiskManagement::FactsOf({}, {.Groups = {group}});
    if (!DynamicGroup) {
      DynamicGroup = Backup.Groups.size();
      Backup.Groups.push_back({.Scheme = u"PS_DYNAMIC"});
    }
    auto& spaces = Backup.Groups[*DynamicGroup].Spaces;
    Rows.push_back(
        {.SpaceRecord = std::move(space), .Group = *DynamicGroup, .Place = spaces.size()});
    spaces.push_back(std::move(read.Groups.front().Spaces.front()));
  } else if (type == DMS::DynamicVolumesItemType) {
    BrowseDynamicVolumes(item.ID);
  }
  return false;
}

void DiskAndVolumeContentPrinter::Finish() {
  const DiskManagement::ModelMachine backup(DiskManagement::FactsKey{}, std::exchange(Backup, {}));
  DynamicGroup.reset();
  const std::vector<Row> rows = std::exchange(Rows, {});
  for (const Row& row : rows) {
    if (row.DiskRecord) {
      PrintRow(DmDiskItem(*row.DiskRecord));
      continue;
    }
    const ModelSpace space = backup.Groups()[row.Group].Spaces()[row.Place];
    if (!row.Disk) {
      PrintRow(DmSpaceItem(*row.SpaceRecord, DynamicName(space)));
      continue;
    }
    const ModelDisk disk = backup.Disks()[*row.Disk];
    PrintRow(DmSpaceItem(*row.SpaceRecord, space.IsVolume() ? Numbering.NameVolume(space, disk)
                                                            : NameOn(space, disk, true)));
  }
}

void DiskAndVolumeContentPrinter::PrintRow(const DriveItem& item) {
  Table->AddRow({item.GetNumber(), item.GetPartition(), item.GetFlags(), item.GetSize(),
                 item.GetType(), item.GetGuid()});
}

void DiskAndVolumeContentPrinter::BrowseDynamicVolumes(const Gtob::Gxt::ItemKey& container) {
  // A container that lists itself, or another above it, would be browsed without end.
  if (std::ranges::find(BrowsedContainers, container) != BrowsedContainers.end())
    throw Error(Code::CannotGetBackupContent, Msg::CannotGetBackupContent);
  BrowsedContainers.push_back(container);

  const Error failure = Items.BrowseChildren(
      container, Context, [this](const Item& volume) { return Consume(volume); });
  if (failure)
    throw Error(Code::CannotGetBackupContent, Msg::CannotGetBackupContent).SetNested(failure);
}

}  // namespace CommandLine
