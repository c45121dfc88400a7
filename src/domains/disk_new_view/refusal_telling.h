#pragma once

#include <optional>
#include <string>

#include "domains/disk_new_view/view_difference.h"

// How a refusal tells the difference between the view that a change implies and the view
// answered: which difference first, and in what words, so that it names the item, the field, the
// value implied and the value answered, and, where the answer holds one item in the place of
// another, both.

namespace DiskManagement::Detail {

/// How much a difference tells of what went wrong; the least tells the most: an item under
/// another number of its own first (which leaves what names it unmatched), then volumes come and
/// gone (or twins changed), then volumes changed, then anything else, and a group's copy of a disk
/// last.
int Telling(const Difference& difference);

/// What a refusal says of `difference`, one of `all` between the view expected and the view
/// answered; `implied` is what the change implies of the view sent, of that item alone.
std::u16string Refusal(const View& sent, const View& expected, const View& answered,
                       const ViewDifference& implied, const ViewDifference& all,
                       const Difference& difference);

/// Where the answer gives a volume of the view sent another volume's strid, the volume that
/// stands in the place of the one gone, told with its strid and the one it had; none where no
/// volume of `side` did so.
std::optional<std::u16string> StridTakenOver(const Computer* before, const Computer* now,
                                             Side side);

}  // namespace DiskManagement::Detail
