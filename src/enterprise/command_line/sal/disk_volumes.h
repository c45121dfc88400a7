#pragma once

#include <cstdint>
#include <vector>

#include "enterprise/command_line/host_api/item_provider.h"
#include "enterprise/command_line/utils/volume_variant.h"

namespace CommandLine {

/// All volumes of a machine's disk, as if the user had named them by their positions: 1, 2, ...
/// None when no disk has the number. Throws the provider's failure.
std::vector<VolumeVariant> CollectDiskVolumes(ItemProvider& items, std::uint32_t diskNumber);

}  // namespace CommandLine
