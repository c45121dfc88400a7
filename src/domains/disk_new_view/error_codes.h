#pragma once

#include "base/common/error.h"

namespace DiskManagement::Code {

/// The disk manager answered a change with a view that does not hold it: a disk renumbered,
/// swapped, resized, missing or new, or the change not in it. Nothing of that view was taken.
inline constexpr Common::ErrorCode NewViewContradicted = 0x952730;

}  // namespace DiskManagement::Code
