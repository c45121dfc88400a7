#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/registry/item.h"

namespace Common::Registry {

/// A key or value that a handle has reached. Within one registry instance all its handles share the
/// node, so they see each other's changes, and a deletion reaches every handle below it. A node
/// keeps its ancestors alive. It takes no lock: the handles do.
class Node : public std::enable_shared_from_this<Node> {
public:
  Node(std::u16string name, std::shared_ptr<Node> parent, std::unique_ptr<Item> item)
    : Name(std::move(name)), Parent(std::move(parent)), ItemPtr(std::move(item)) {}

  const std::u16string& GetName() const { return Name; }

  /// Null once the entry has been deleted.
  Item* GetItem() const { return ItemPtr.get(); }

  /// A deleted key has none.
  std::vector<Entry> ListEntries(EntrySort sort) const;

  /// The first entry with that name, in whatever letter case.
  std::optional<Entry> FindEntry(EntrySort sort, std::u16string_view name) const;

  /// Throws Code::ItemDeleted if this key is gone, and Code::EntryDeleted if the entry is.
  std::shared_ptr<Node> GetNode(const Entry& entry);

  /// Opens the entry of that name, or creates it in the caller's spelling.
  std::shared_ptr<Node> TryHoldChild(EntrySort sort, std::u16string_view name);

  /// If the entry cannot be removed, its handles stay usable.
  void DeleteEntry(const Entry& entry);

private:
  Item& GetLiveItem() const;
  std::shared_ptr<Node> GetChild(const Entry& entry) const;
  std::shared_ptr<Node> AddChild(const Entry& entry, std::unique_ptr<Item> item);
  void MarkNodeDeleted();

  std::u16string Name;
  std::shared_ptr<Node> Parent;
  std::unique_ptr<Item> ItemPtr;
  std::map<Entry, std::weak_ptr<Node>> ChildCache;
};

}  // namespace Common::Registry
