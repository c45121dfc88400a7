#include "enterprise/command_line/klt5/commands/utils/drive_item.h"

#include <string_view>

#include "enterprise/command_line/utils/safe_get_property.h"
#include "enterprise/command_line/utils/value_text.h"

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
  return SafeGetProperty<std::u16string>(GetData(), "Type");
}

std::u16string DriveItemBase::GetGuid() const {
  return Utils::GuidToText(SafeGetProperty<Common::Guid>(GetData(), "Guid"));
}

std::uint32_t DiskItem::GetDiskNumber() const {
  return static_cast<std::uint32_t>(SafeGetProperty<std::uint64_t>(GetData(), "DiskNumber"));
}

std::uint32_t DiskItem::GetSectorSize() const {
  return SafeGetProperty<std::uint32_t>(GetData(), "SectorSize");
}

std::u16string DiskItem::GetSize() const {
  if (!GetData())
    return {};
  return Utils::SizeToString(SafeGetProperty<std::uint64_t>(GetData(), "VolumeSize"),
                             Options.SizeUnit, GetSectorSize());
}

std::u16string DiskItem::GetInterface() const {
  return SafeGetProperty<std::u16string>(GetData(), "InterfaceType");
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
