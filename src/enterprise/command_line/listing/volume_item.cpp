/*
 * Renders one volume or free space as the texts of a table row. The owner supplies the disk
 * number, the number and the pattern; the rest is read from the item's attributes on each call.
 */
#include "enterprise/command_line/listing/volume_item.h"

#include "core/common/format.h"
#include "core/common/text_conversion.h"
#include "enterprise/command_line/utils/safe_get_property.h"
#include "enterprise/command_line/utils/size.h"

namespace CommandLine {

VolumeItem::VolumeItem(Gtob::Gxt::Item source, std::uint32_t diskNumber, std::uint32_t number,
                       std::u16string_view pattern, DiskPrintSettings options,
                       std::uint64_t sectorSize)
  : DriveItemBase(std::move(source), std::move(options)),
    DiskNumber(diskNumber),
    Number(number),
    Pattern(pattern),
    SectorSize(sectorSize) {}

// A pattern need not use every argument: u"{1}-{2}" with disk 1 and number 4 gives "1-4" and
// ignores the name.
std::u16string VolumeItem::GetNumber() const {
  // Numbers print as signed ones, as they always have.
  return Common::Format(Pattern, Source.DisplayedName, static_cast<std::int32_t>(DiskNumber),
                        static_cast<std::int32_t>(Number));
}

std::u16string VolumeItem::GetFlags() const {
  std::u16string flags;
  if (SafeGetProperty<bool>(GetData(), "IsPrimary"))
    flags = u"Pri";
  // The comma is added only after "Pri", so the results are "", "Pri", "Act" or "Pri,Act".
  if (SafeGetProperty<bool>(GetData(), "IsActive"))
    flags += flags.empty() ? u"Act" : u",Act";
  return flags;
}

std::u16string VolumeItem::GetStart() const {
  // Without attributes the cell stays empty instead of showing a size; GetSize does the same.
  if (!GetData())
    return {};
  return Utils::SizeToString(SafeGetProperty<std::uint64_t>(GetData(), "VolumeStart"),
                             Options.StartUnit, SectorSize);
}

std::u16string VolumeItem::GetSize() const {
  if (!GetData())
    return {};
  // The size has a unit setting of its own, apart from the one for the start.
  return Utils::SizeToString(SafeGetProperty<std::uint64_t>(GetData(), "VolumeSize"),
                             Options.SizeUnit, SectorSize);
}

std::u16string VolumeItem::GetLetter() const {
  return SafeGetProperty<std::u16string>(GetData(), "Letter");
}

std::u16string VolumeItem::GetLinuxDevice() const {
  return SafeGetProperty<std::u16string>(GetData(), "DevicePath");
}

}  // namespace CommandLine
