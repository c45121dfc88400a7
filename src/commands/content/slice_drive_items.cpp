#include "commands/content/slice_drive_items.h"

#include "base/text_format/size_format.h"
#include "command_shared/listing/listed_disk.h"
#include "framework/utils/value_text.h"

namespace CommandLine {
namespace {

/// In the unit that suits the size: "512 bytes", "1.5 GB".
std::u16string SizeText(std::uint64_t bytes) {
  // Tables call this for every row, and the format is costly to make.
  thread_local TextFormat::SizeFormat format;
  return format.Format(static_cast<double>(bytes));
}

}  // namespace

std::u16string DmDiskItem::GetNumber() const {
  return DiskName(Disk.NtNumber);
}

std::u16string DmDiskItem::GetSize() const {
  return SizeText(Disk.Size);
}

std::u16string DmDiskItem::GetGuid() const {
  return Utils::GuidToText(Disk.DiskGuid);
}

std::u16string DmSpaceItem::GetFlags() const {
  const auto& volume = Space.SpaceVolume;
  if (!volume)
    return {};
  const std::pair<bool, std::u16string_view> flags[] = {{volume->IsActive, u"Act"},
                                                        {volume->IsPrimary, u"Pri"},
                                                        {volume->IsSystem, u"Sys"},
                                                        {volume->IsBoot, u"Boot"}};
  std::u16string text;
  for (const auto& [isSet, flag] : flags) {
    if (isSet)
      text.append(text.empty() ? u"" : u",").append(flag);
  }
  return text;
}

std::u16string DmSpaceItem::GetSize() const {
  return SizeText(Space.Size);
}

std::u16string DmSpaceItem::GetType() const {
  const auto& volume = Space.SpaceVolume;
  return volume && volume->VolumeFileSystem ? volume->VolumeFileSystem->FSTypeHuman
                                            : std::u16string();
}

std::u16string DmSpaceItem::GetGuid() const {
  return Space.SpaceVolume ? Utils::GuidToText(Space.SpaceVolume->VolumeGuid) : std::u16string();
}

std::u16string DmSpaceItem::GetLetter() const {
  return Space.SpaceVolume ? Space.SpaceVolume->Letter : std::u16string();
}

std::u16string DmSpaceItem::GetLinuxDevice() const {
  return Space.SpaceVolume ? Space.SpaceVolume->DevicePath : std::u16string();
}

}  // namespace CommandLine
