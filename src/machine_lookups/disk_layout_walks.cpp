#include "machine_lookups/disk_layout_walks.h"

#include <algorithm>
#include <iterator>

namespace CommandLine::Detail {

std::vector<ModelDisk> DisksOfId(const ModelMachine& machine, std::uint32_t diskId) {
  std::vector<ModelDisk> found;
  std::ranges::copy_if(machine.Disks(), std::back_inserter(found),
                       [&](const ModelDisk& one) { return one.Id() == diskId; });
  return found;
}

}  // namespace CommandLine::Detail
