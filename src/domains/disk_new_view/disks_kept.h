#pragma once

#include <optional>
#include <string>

#include "domains/disk_new_view/view_difference.h"

// The disks of a view answered, which no change renumbers, resizes or moves out of its group.

namespace DiskManagement::Detail {

/// Throws Code::NewViewContradicted, naming the change `asked`, unless the view answered holds a
/// machine, and every disk of the one sent as it was, and no other. Where the view sent held two
/// disks of one ID, the answer holds them as they were; a view that holds them is refused, naming
/// both, by the description of every view (view_validity.h). The disks stay in their groups, in
/// the machine and in the backup.
void RequireDisksKept(const View* sent, const View* answered, const std::u16string& asked);

/// Of a disk gone (the item of `difference`, told as `told`), the disk of the same shape that the
/// answer holds under another number in its place, which may make twins of another disk, which
/// the description of every view refuses.
std::optional<std::u16string> DiskInItsPlace(const View& sent, const View& answered,
                                             const Difference& difference,
                                             const std::u16string& told);

}  // namespace DiskManagement::Detail
