#include "files/registry/mem_item.h"

#include <algorithm>

namespace Common::Registry {

std::unique_ptr<Item> OpenTreeNode(const TreeNode& node) {
  if (node.Mount)
    return std::make_unique<CommonDirItem>(*node.Mount);
  return std::make_unique<MemItem>(node.Children);
}

std::vector<Entry> MemItem::ListEntries() const {
  std::vector<Entry> entries;
  entries.reserve(Children.size());
  for (const TreeNode& child : Children)
    entries.push_back({EntrySort::Key, child.Name});
  return entries;
}

std::unique_ptr<Item> MemItem::OpenItem(const Entry& entry) {
  const auto child = std::ranges::find(Children, entry.Name, &TreeNode::Name);
  return child == Children.end() ? nullptr : OpenTreeNode(*child);
}

}  // namespace Common::Registry
