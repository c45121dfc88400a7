#pragma once

#include "core/common/error.h"

namespace Gtob::Gxt::Code {

inline constexpr Common::ErrorCode UnsupportedItemType = 0x14B001A;

}  // namespace Gtob::Gxt::Code
