#include "command_shared/listing/listed_disk.h"

#include "base/common/format.h"

namespace CommandLine {

std::u16string DiskName(std::uint64_t number) {
  return Common::Format(u"Disk {0}", number);
}

ListedDisk::ListedDisk(Gtob::Gxt::Item source, DiskPrintSettings options, std::u16string name)
  : DriveItemBase(source, options),
    Disk(std::move(source), std::move(options)),
    Name(std::move(name)) {}

}  // namespace CommandLine
