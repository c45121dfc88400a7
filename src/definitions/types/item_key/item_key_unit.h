#pragma once

#include <vector>

#include "data/por/unit.h"
#include "definitions/types/item_key/item_key.h"

// Item keys as Por trees. The readers throw Por's errors for a missing property or a wrong kind.

namespace Gtob::Gxt {

/// The texts "ItemType" and "LocalID" and one for each tag, named by its GUID, with the traits "Is"
/// and "PrimaryKey". It also serves as the pattern that matches the key.
Por::Unit ItemKeyToUnit(const ItemKey& key);

/// Traits are not looked at. A property whose name is no GUID becomes the tag of the null GUID.
ItemKey ItemKeyFromUnit(const Por::Unit& unit);
/// The same, read over a key, which keeps the memory of its texts. A failure leaves the key as it
/// was.
void ReadItemKeyFromUnit(const Por::Unit& unit, ItemKey& key);

/// An array of the keys' units, in their order.
Por::Unit ItemKeyListToUnit(std::span<const ItemKey> keys);

/// The keys or type names of an array, each once, in the order of their first occurrence.
std::vector<ItemKey> ReadItemKeyList(const Por::Unit& array);
std::vector<std::string> ReadItemTypeIDList(const Por::Unit& array);

}  // namespace Gtob::Gxt
