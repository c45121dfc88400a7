#include "machine_lookups/disk_layout_walks.h"

#include <algorithm>
#include <iterator>

namespace CommandLine::Detail {

using DiskManagement::Computer;

std::vector<DiskPtr> DisksOfId(const Computer& computer, std::uint32_t diskId) {
  std::vector<DiskPtr> found;
  std::ranges::copy_if(computer.Disks, std::back_inserter(found),
                       [&](const DiskPtr& one) { return one && one->ID == diskId; });
  return found;
}

DiskPtr FirstDiskOfId(const Computer& computer, std::uint32_t diskId) {
  const std::vector<DiskPtr> found = DisksOfId(computer, diskId);
  return found.empty() ? nullptr : found.front();
}

}  // namespace CommandLine::Detail
