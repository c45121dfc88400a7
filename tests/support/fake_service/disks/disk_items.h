#pragma once

#include <vector>

#include "tests/support/fake_service/disks/disk_layout.h"
#include "tests/support/fake_service/items/item_tree.h"

namespace Fake {

enum class DiskOwner { Machine, VirtualMachine };

/// Adds the disks of the layout below the parent, as a disk manager shows them in the item tree,
/// and returns the keys of all that it added. Those of a virtual machine, the parent, answer to
/// their numbers, "1" and "1-2", and their ids begin with "<machine>@".
std::vector<ItemTree::Key> AddDiskItems(ItemTree& tree, const ItemTree::Key& parent,
                                        const DiskLayout& layout,
                                        DiskOwner owner = DiskOwner::Machine);

}  // namespace Fake
