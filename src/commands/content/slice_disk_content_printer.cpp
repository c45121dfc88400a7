#include "commands/content/slice_disk_content_printer.h"

#include <algorithm>

#include "command_shared/listing/table.h"
#include "commands/content/content_error_codes.h"
#include "data/por/errors.h"
#include "data/schema/unit_conversion.h"
#include "domains/data_management/item_keys.h"
#include "messages/columns.h"
#include "messages/content_commands.h"
#include "messages/disk_listing.h"

namespace CommandLine {
namespace {

using Common::Error;
using DiskManagement::DiskGroup;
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

std::u16string OssVolumeNumbering::NameVolume(const Space& space, std::uint64_t diskNumber,
                                              std::uint32_t) const {
  return BasicVolumeName(diskNumber, space.SpaceVolume->Number);
}

std::u16string SequentialVolumeNumbering::NameVolume(const Space&, std::uint64_t diskNumber,
                                                     std::uint32_t place) const {
  return BasicVolumeName(diskNumber, place);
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

DiskAndVolumeContentPrinter::DiskAndVolumeContentPrinter(ItemProvider& items,
                                                         Por::SharedUnit context,
                                                         VolumeNumbering& numbering,
                                                         ViewFactory& views)
  : Items(items),
    Context(std::move(context)),
    Numbering(numbering),
    Table(OpenTable(views, RowName, VolumeColumns)) {}

bool DiskAndVolumeContentPrinter::Consume(const Item& item) {
  const std::string& type = item.ID.GetItemType();
  if (type == DMS::DiskItemType) {
    PrintDisks(item);
  } else if (type == DMS::DynamicVolumeItemType) {
    const Space space = ReadRecord<Space>(item);
    PrintRow(DmSpaceItem(space, DynamicNames.Next(!space.SpaceVolume)));
  } else if (type == DMS::DynamicVolumesItemType) {
    BrowseDynamicVolumes(item.ID);
  }
  return false;
}

void DiskAndVolumeContentPrinter::PrintRow(const DriveItem& item) {
  Table->AddRow({item.GetNumber(), item.GetPartition(), item.GetFlags(), item.GetSize(),
                 item.GetType(), item.GetGuid()});
}

void DiskAndVolumeContentPrinter::PrintDisks(const Item& item) {
  const DiskGroup group = ReadRecord<DiskGroup>(item);
  for (const auto& disk : group.Disks) {
    PrintRow(DmDiskItem(*disk));
    std::uint32_t volumes = 0;
    std::uint32_t freeSpaces = 0;
    for (const auto& space : group.Spaces) {
      PrintRow(DmSpaceItem(*space, space->SpaceVolume
                                       ? Numbering.NameVolume(*space, disk->NtNumber, ++volumes)
                                       : BasicFreeSpaceName(disk->NtNumber, ++freeSpaces)));
    }
  }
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
