#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/por/unit.h"
#include "definitions/types/item_key/item_key.h"
#include "domains/item_tree/items/item_identity.h"

namespace Gtob::Gxt {

/// One node of the tree that a service reports. Copies share the attributes.
struct Item {
  ItemKey ID;
  /// The item's name as one element of a path that a user types.
  std::u16string PathElement;
  std::u16string DisplayedName;
  /// An item can have several parents. Each is listed once.
  std::vector<ItemKey> Parents;
  /// Whatever else the service tells about the item. May be null.
  Por::SharedUnit Attributes;

  /// Nothing when the attribute is missing or of another kind. Throws only when the attributes are
  /// not a composite.
  template <Por::ValueType T>
  std::optional<T> FindAttribute(Por::Name name) const {
    const Por::Unit* value = Attributes ? Attributes->FindProperty(name) : nullptr;
    return value && value->Is<T>() ? std::optional(value->As<T>()) : std::nullopt;
  }
};

/// The keys of the items as messages show them, split by ", ".
inline std::u16string FormatItemKeys(const std::vector<Item>& items) {
  std::u16string listed;
  for (const Item& each : items)
    listed += (listed.empty() ? u"" : u", ") + FormatItemKey(each.ID);
  return listed;
}

/// Asking a service for this key yields the root of its tree, whose own key is another. With a
/// projection tag it yields the root of that projection.
inline ItemKey VirtualRootKey() {
  return {u".", "engine::virtual_root"};
}

/// Receives items one at a time, each for it to keep or to leave. True asks the sender to stop:
/// nothing more is delivered.
using ItemConsumer = std::function<bool(Item&& item)>;

/// A consumer that appends every item to `items`.
inline ItemConsumer ItemCollector(std::vector<Item>& items) {
  return [&items](Item&& item) {
    items.push_back(std::move(item));
    return false;
  };
}

enum class RouteDecision {
  Skip,     ///< Do not walk below this item.
  Descend,  ///< Walk its children too.
  Stop,     ///< End the whole walk.
};

/// Steers a walk over the tree; called once for each item that the walk meets.
using HierarchyRouter = std::function<RouteDecision(Item)>;

}  // namespace Gtob::Gxt
