#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/registry/dir_item.h"

namespace Common::Registry {

/// A key of the mount tree: either a directory is mounted on it, or it has children.
struct TreeNode {
  std::u16string Name;
  std::optional<DirSpec> Mount = {};
  std::vector<TreeNode> Children = {};
};

/// The directory of a mount point, or a MemItem.
std::unique_ptr<Item> OpenTreeNode(const TreeNode& node);

/// A key above the mount points. It exists only in memory, and cannot be changed.
class MemItem final : public Item {
public:
  explicit MemItem(std::vector<TreeNode> children) : Children(std::move(children)) {}

  std::vector<Entry> ListEntries() const override;
  std::unique_ptr<Item> OpenItem(const Entry& entry) override;

private:
  std::vector<TreeNode> Children;
};

}  // namespace Common::Registry
