/*
 * Turns one row of a disk listing into the texts of its columns. Each getter wraps the item's data
 * in a fresh row view, reads one or two optional values and replaces a missing one with a default.
 * Start and size share one formatter, which needs the sector size given at construction.
 */
#include "command_shared/listing/volume_item.h"

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/size.h"
#include "messages/disk_listing.h"
#include "types/disk.h"

namespace CommandLine {
namespace {

DiskManagement::VolumeRowView RowOf(const Por::Unit* volume) {
  return DiskManagement::VolumeRowView(volume);
}

}  // namespace

std::u16string ListedSize(std::uint64_t bytes, Utils::SizeMeasureUnit unit, std::uint64_t sector,
                          std::u16string_view name) {
  // Only sectors need the divisor: with a sector of 0, other units still go through.
  if (unit == Utils::SizeMeasureUnit::Sectors && sector == 0)
    throw Common::Error(Code::InvalidArgument, Common::Format(Msg::RowWithoutSector, name));
  return Utils::SizeToString(bytes, unit, sector);
}

VolumeItem::VolumeItem(Gtob::Gxt::Item source, std::u16string name, DiskPrintSettings options,
                       std::uint64_t sectorSize)
  : DriveItemBase(std::move(source), std::move(options)),
    Name(std::move(name)),
    SectorSize(sectorSize) {}

std::u16string VolumeItem::GetFlags() const {
  std::u16string flags;
  if (RowOf(GetData()).IsPrimary().value_or(false))
    flags = u"Pri";
  // An unknown state counts as no. Both flags give "Pri,Act", the second alone "Act" with no
  // leading comma.
  if (RowOf(GetData()).IsActive().value_or(false))
    flags += flags.empty() ? u"Act" : u",Act";
  return flags;
}

std::u16string VolumeItem::GetStart() const {
  // Without data the cell stays blank, even where a sector of 0 would throw below; data without a
  // start is written as 0.
  if (!GetData())
    return {};
  return ListedSize(RowOf(GetData()).VolumeStart().value_or(0), Options.StartUnit, SectorSize,
                    Name);
}

std::u16string VolumeItem::GetSize() const {
  if (!GetData())
    return {};
  return ListedSize(RowOf(GetData()).VolumeSize().value_or(0), Options.SizeUnit, SectorSize, Name);
}

std::u16string VolumeItem::GetLetter() const {
  return std::u16string(RowOf(GetData()).Letter().value_or(u""));
}

std::u16string VolumeItem::GetLinuxDevice() const {
  return std::u16string(RowOf(GetData()).DevicePath().value_or(u""));
}

}  // namespace CommandLine
