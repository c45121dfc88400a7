// Reading the objects of a view as items and item types.

#pragma once

#include <memory>
#include <optional>

#include "domains/item_tree/items/item.h"
#include "domains/item_tree/items/item_type.h"

namespace Gtob::Gxt {

/// Both throw Code::MalformedUnit, with the cause nested in it.
Item Unit2Item(const Por::Unit& unit);
/// The same into a new item of the caller's, which a failure leaves partly filled in.
void Unit2Item(const Por::Unit& unit, Item& item);
/// The same for an item read again and again, one row after another: the attributes are read over
/// `kept` where nobody else holds it, which keeps their memory for the next row, and the item
/// shares them. The item's own attributes are dropped first.
void Unit2Item(const Por::Unit& unit, Item& item, std::shared_ptr<Por::Unit>& kept);
ItemType Unit2Type(const Por::Unit& unit);

/// A service that cannot compute an item sends an error item in its place. This is that error.
std::optional<Common::Error> ReadErrorItemInfo(const Item& item);

/// Throws Code::ErrorItem, with the item's error nested in it.
void ThrowIfErrorItem(const Item& item,
                      Common::ErrorLocation location = Common::ErrorLocation::Here());

}  // namespace Gtob::Gxt
