#include "command_shared/listing/volume_item.h"

#include "framework/utils/size.h"
#include "types/disk.h"

namespace CommandLine {
namespace {

DiskManagement::VolumeRowView RowOf(const Por::Unit* volume) {
  return DiskManagement::VolumeRowView(volume);
}

}  // namespace

VolumeItem::VolumeItem(Gtob::Gxt::Item source, std::u16string name, DiskPrintSettings options,
                       std::uint64_t sectorSize)
  : DriveItemBase(std::move(source), std::move(options)),
    Name(std::move(name)),
    SectorSize(sectorSize) {}

std::u16string VolumeItem::GetFlags() const {
  std::u16string flags;
  if (RowOf(GetData()).IsPrimary().value_or(false))
    flags = u"Pri";
  if (RowOf(GetData()).IsActive().value_or(false))
    flags += flags.empty() ? u"Act" : u",Act";
  return flags;
}

std::u16string VolumeItem::GetStart() const {
  if (!GetData())
    return {};
  return Utils::SizeToString(RowOf(GetData()).VolumeStart().value_or(0), Options.StartUnit,
                             SectorSize);
}

std::u16string VolumeItem::GetSize() const {
  if (!GetData())
    return {};
  return Utils::SizeToString(RowOf(GetData()).VolumeSize().value_or(0), Options.SizeUnit,
                             SectorSize);
}

std::u16string VolumeItem::GetLetter() const {
  return std::u16string(RowOf(GetData()).Letter().value_or(u""));
}

std::u16string VolumeItem::GetLinuxDevice() const {
  return std::u16string(RowOf(GetData()).DevicePath().value_or(u""));
}

}  // namespace CommandLine
