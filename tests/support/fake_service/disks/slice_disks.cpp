/*
 * Lays the disks of a machine into the item tree below a backup's slice, and adds the top folder
 * of its files. The disks go first, one item each, then the spaces of the dynamic groups under a
 * parent of their own, made once the first dynamic group turns up. The disk items' IDs start with
 * the slice's local ID, which keeps the items of slices with different IDs apart.
 */
#include "tests/support/fake_service/disks/slice_disks.h"

#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/data_management/item_keys.h"
#include "tests/support/fake_service/items/standard_items.h"

namespace Fake {
namespace {

using DiskManagement::DiskGroup;
using Por::Serialization::SerializeToUnit;
using Text = std::u16string;

Text Decimal(std::uint64_t value) {
  return Common::Utf8ToUtf16(std::to_string(value));
}

const DiskGroup* FindGroup(const DiskManagement::Computer& disks, std::uint32_t id) {
  for (const auto& group : disks.Groups) {
    if (group->ID == id)
      return group.get();
  }
  return nullptr;
}

}  // namespace

SliceDisks AddSliceDisks(ItemTree& tree, const ItemTree::Key& slice,
                         const DiskManagement::Computer& disks) {
  const Text& uri = slice.GetLocalID();
  SliceDisks added{.Host = tree.Add(slice, DMS::MakeDiskHostItemKey(uri), u"Disks")};
  for (const auto& disk : disks.Disks) {
    // A disk whose GroupID matches no group is still listed, in a default group that holds nothing
    // but the disk.
    DiskGroup group;
    if (const DiskGroup* found = FindGroup(disks, disk->GroupID)) {
      group = *found;
      // Only the copy loses its spaces; the loop over the groups below still reads them from the
      // original.
      if (DiskManagement::PartitionStyle::IsDynamic(group.Scheme))
        group.Spaces.clear();
    }
    group.Disks = {disk};
    const Text number = Decimal(disk->NtNumber);
    tree.Add(added.Host, {uri + u"/disk/" + number, DMS::DiskItemType}, u"Disk " + number,
             SerializeToUnit(group));
  }

  // Runs on across the dynamic groups so that their IDs do not collide: groups of two spaces and
  // one give /dynamic/1 to /dynamic/3.
  std::uint32_t count = 0;
  for (const auto& group : disks.Groups) {
    if (!DiskManagement::PartitionStyle::IsDynamic(group->Scheme))
      continue;
    if (!added.DynamicVolumes) {
      added.DynamicVolumes = tree.Add(added.Host, {uri + u"/dynamic", DMS::DynamicVolumesItemType},
                                      u"Dynamic volumes");
    }
    for (const auto& space : group->Spaces) {
      const Text number = Decimal(++count);
      tree.Add(*added.DynamicVolumes, {uri + u"/dynamic/" + number, DMS::DynamicVolumeItemType},
               space->DisplayName, SerializeToUnit(*space));
    }
  }
  return added;
}

ItemTree::Key AddSliceTopFolder(ItemTree& tree, const ItemTree::Key& slice) {
  const ItemTree::Key top = AddSliceFolder(tree, slice, u"/");
  return tree.Add(DMS::MakeSliceFileItemKey(slice.GetLocalID(), u""), top, u"/");
}

}  // namespace Fake
