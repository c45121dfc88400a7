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

std::u16string OssVolumeNumbering::NameVolume(const SpaceNumbering& numbering, const Space& space,
                                              const DiskManagement::Disk& disk) const {
  return numbering.NameOn(space, disk, true);
}

std::u16string SequentialVolumeNumbering::NameVolume(const SpaceNumbering& numbering,
                                                     const Space& space,
                                                     const DiskManagement::Disk& disk) const {
  return numbering.NameOn(space, disk, false);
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
    auto group = std::make_shared<DiskGroup>(ReadRecord<DiskGroup>(item));
    // Whatever its scheme, the spaces of a disk's record are named as that disk's.
    group->Scheme = u"PS_MBR";
    Backup.Groups.push_back(group);
    for (const auto& disk : group->Disks) {
      Backup.Disks.push_back(disk);
      Rows.emplace_back(disk, nullptr);
      for (const auto& space : group->Spaces)
        Rows.emplace_back(disk, space);
    }
  } else if (type == DMS::DynamicVolumeItemType) {
    if (!DynamicGroup) {
      DynamicGroup = std::make_shared<DiskGroup>();
      DynamicGroup->Scheme = u"PS_DYNAMIC";
      Backup.Groups.push_back(DynamicGroup);
    }
    auto space = std::make_shared<Space>(ReadRecord<Space>(item));
    DynamicGroup->Spaces.push_back(space);
    Rows.emplace_back(nullptr, std::move(space));
  } else if (type == DMS::DynamicVolumesItemType) {
    BrowseDynamicVolumes(item.ID);
  }
  return false;
}

void DiskAndVolumeContentPrinter::Finish() {
  const SpaceNumbering numbering(Backup);
  const auto rows = std::move(Rows);
  Rows.clear();
  Backup = {};
  DynamicGroup = nullptr;
  for (const auto& [disk, space] : rows) {
    if (!space)
      PrintRow(DmDiskItem(*disk));
    else if (!disk)
      PrintRow(DmSpaceItem(*space, numbering.DynamicName(*space)));
    else
      PrintRow(DmSpaceItem(*space, space->SpaceVolume
                                       ? Numbering.NameVolume(numbering, *space, *disk)
                                       : numbering.NameOn(*space, *disk, true)));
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
