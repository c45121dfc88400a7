/*
 * Names a disk and computes its size cell under that name, while the wrapped DiskItem answers for
 * the other cells.
 */
#include "command_shared/listing/listed_disk.h"

#include "base/common/format.h"
#include "command_shared/listing/volume_item.h"
#include "types/disk.h"

namespace CommandLine {

std::u16string DiskName(std::uint64_t number) {
  return Common::Format(u"Disk {0}", number);
}

// The base is initialized first and must get source and options unmoved, since Disk then takes
// them over.
ListedDisk::ListedDisk(Gtob::Gxt::Item source, DiskPrintSettings options, std::u16string name)
  : DriveItemBase(source, options),
    Disk(std::move(source), std::move(options)),
    Name(std::move(name)) {}

std::u16string ListedDisk::GetSize() const {
  // Without attributes there is no size to read, so the cell stays empty.
  if (!GetData())
    return {};
  return ListedSize(DiskManagement::DiskRowView(GetData()).VolumeSize().value_or(0),
                    Options.SizeUnit, Disk.GetSectorSize(), Name);
}

}  // namespace CommandLine
