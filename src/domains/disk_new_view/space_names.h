#pragma once

#include <string>

#include "types/disk.h"

// What names a space of a view: across a change, which may number spaces anew, and in a refusal.

namespace DiskManagement {

/// The machine of a view that an item belongs to.
enum class Side { Target, Source };

/// What matches a space with itself across a change: the strid of the volume that it holds, else
/// where the free space starts (the disk and start of its first piece).
std::string SpaceKey(const Space& space);

/// How a refusal names a space: a volume by its strid and the space's number, a free space by its
/// number and where it starts; a space of the source as the source's.
std::u16string SpaceName(const Space& space, Side machine);

}  // namespace DiskManagement
