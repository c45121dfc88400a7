#include "enterprise/command_line/sal/disk_volumes.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "enterprise/managers/gtob/catalog/machine_items.h"
#include "types/disk.h"

namespace CommandLine {
namespace {

using namespace GctCatalogItemProvider;
using Gtob::Gxt::Item;
using Gtob::Gxt::ItemKey;

bool LeadsToDisk(const Item& item, std::uint32_t number) {
  const std::string_view type = item.ID.GetItemType();
  if (type == DiskItemType)
    return DiskManagement::DiskRowView(item.Attributes.get()).DiskNumber().value_or(0) == number;
  return type == ManagedMachineRootItemType || type == DisksRootItemType;
}

std::optional<ItemKey> FindDisk(ItemProvider& items, std::uint32_t number) {
  // No key enters the path twice, so even a tree with a cycle comes to an end.
  std::vector<ItemKey> path;
  const auto descend = [&](const Item& item) {
    if (!LeadsToDisk(item, number) || std::ranges::count(path, item.ID) > 0)
      return false;
    path.push_back(item.ID);
    return true;
  };

  items.ResolveItem(Gtob::Gxt::VirtualRootKey(), nullptr, descend).ThrowIfFailed();
  // The path grows as it is walked, so no iterator or reference into it would stay valid.
  for (std::size_t depth = 0; depth < path.size(); ++depth) {  // NOLINT(modernize-loop-convert)
    ItemKey key = path[depth];
    if (key.GetItemType() == DiskItemType)
      return key;
    items.BrowseChildren(key, nullptr, descend).ThrowIfFailed();
  }
  return std::nullopt;
}

}  // namespace

std::vector<VolumeVariant> CollectDiskVolumes(ItemProvider& items, std::uint32_t diskNumber) {
  std::vector<VolumeVariant> volumes;
  const auto collect = [&](const Item& item) {
    if (item.ID.GetItemType() == VolumeItemType)
      volumes.push_back(MakeVolumeVariant(Common::ToDecimalText(volumes.size() + 1)));
    return false;
  };
  if (const auto disk = FindDisk(items, diskNumber))
    items.BrowseChildren(*disk, nullptr, collect).ThrowIfFailed();
  return volumes;
}

}  // namespace CommandLine
