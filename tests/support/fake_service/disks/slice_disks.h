#pragma once

#include <optional>

#include "tests/support/fake_service/items/item_tree.h"
#include "types/disk.h"

namespace Fake {

/// What AddSliceDisks has added.
struct SliceDisks {
  /// The parent of the backup's disks.
  ItemTree::Key Host;
  /// The parent of its dynamic volumes, if it has any.
  std::optional<ItemTree::Key> DynamicVolumes;
};

/// The disks of a disk backup, as the data-management service shows them below the backup's
/// "dms:disk_host": a "dms:disk" for each disk, whose attributes are its group with only this disk
/// and, for a basic disk, all the group's spaces; and one "dms:dynamic_volumes" with a
/// "dms:dynamic_volume" for each space of the dynamic groups, whose attributes are the space.
///
///     DiskLayout layout;
///     layout.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
///     AddSliceDisks(tree, backup, layout.Build());
SliceDisks AddSliceDisks(ItemTree& tree, const ItemTree::Key& slice,
                         const DiskManagement::Computer& disks);

/// The top folder "/" of a backup's files, which the backup also shows for the empty path, where
/// a listing of its files begins unless it is told another.
ItemTree::Key AddSliceTopFolder(ItemTree& tree, const ItemTree::Key& slice);

}  // namespace Fake
