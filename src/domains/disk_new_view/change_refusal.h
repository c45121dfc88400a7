#pragma once

#include <string>

#include "domains/disk_new_view/expectation.h"

// The hold of a view answered to the view that the change implies: the refusals, which read the
// views and their difference (view_difference.h), and call nothing of the kinds of change.

namespace DiskManagement {

/// Throws Code::NewViewContradicted, naming the change, where the view answered is not the view
/// expected: no machine, a disk of the view sent missing, changed or out of its group, a choice
/// out of its bounds, an item or a field, named with the value implied and the
/// value answered, or the plan, which must be the plan sent followed by the lines expected.
/// Where the view answered cannot exist (`impossible` says why), it is refused all the same,
/// naming the first difference from the view expected too where there is one.
void RequireExpected(const View* sent, const View* answered, const Expectation& expected,
                     const std::u16string& impossible = {});

}  // namespace DiskManagement
