#include "machine_lookups/drive_item.h"

#include <string_view>

#include "framework/utils/value_text.h"
#include "types/disk.h"

namespace CommandLine {

namespace {

using Getter = std::u16string (DriveItem::*)() const;

constexpr std::pair<std::string_view, Getter> Cells[] = {
    {"number", &DriveItem::GetNumber}, {"partition", &DriveItem::GetPartition},
    {"flags", &DriveItem::GetFlags},   {"start", &DriveItem::GetStart},
    {"size", &DriveItem::GetSize},     {"type", &DriveItem::GetType},
    {"guid", &DriveItem::GetGuid},     {"interface", &DriveItem::GetInterface},
    {"letter", &DriveItem::GetLetter}, {"linux_device", &DriveItem::GetLinuxDevice},
};

}  // namespace

std::u16string DriveItemBase::GetType() const {
  return std::u16string(DiskManagement::DriveRowView(GetData()).Type().value_or(u""));
}

std::u16string DriveItemBase::GetGuid() const {
  return Utils::GuidToText(DiskManagement::DriveRowView(GetData()).Guid().value_or(Common::Guid()));
}

std::uint32_t DiskItem::GetDiskNumber() const {
  return static_cast<std::uint32_t>(
      DiskManagement::DiskRowView(GetData()).DiskNumber().value_or(0));
}

std::uint32_t DiskItem::GetSectorSize() const {
  return DiskManagement::DiskRowView(GetData()).SectorSize().value_or(0);
}

std::u16string DiskItem::GetSize() const {
  if (!GetData())
    return {};
  return Utils::SizeToString(DiskManagement::DiskRowView(GetData()).VolumeSize().value_or(0),
                             Options.SizeUnit, GetSectorSize());
}

std::u16string DiskItem::GetInterface() const {
  return std::u16string(DiskManagement::DiskRowView(GetData()).InterfaceType().value_or(u""));
}

std::vector<std::u16string> BuildDriveItemRow(const DriveItemBase& item) {
  std::vector<std::u16string> row;
  for (const std::string& key : item.GetPrintOptions().Columns) {
    for (const auto& [name, getter] : Cells) {
      if (key == name)
        row.push_back((item.*getter)());
    }
  }
  return row;
}

}  // namespace CommandLine
