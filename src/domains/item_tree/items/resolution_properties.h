#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domains/item_tree/items/item.h"
#include "domains/item_tree/items/item_type.h"

// The properties with which a service steers the resolution of typed names to items. They sit in a
// type's extensions, an item's attributes or a provider context.
//
// A missing unit, a missing property and a value of another kind all give the default. A list with
// one bad element is empty. Only the readers of single values throw, for a unit that is no
// composite.

namespace Gtob::Human {

/// Whether the service itself looks up items of the type by their path.
bool IsResolveExpert(const Gxt::ItemType& type);
/// The words by which a user names the type. The first is the one that is shown.
std::vector<std::u16string> GetTypeAlternativeNames(const Gxt::ItemType& type);
/// The types whose items can be the first element of a path.
std::vector<std::string> GetResolveRoots(const Gxt::ItemType& type);
/// The items whose children can be the first element of a path.
std::vector<Gxt::ItemKey> GetFixedResolveRoots(const Gxt::ItemType& type);
/// The types whose items a path passes through without naming them.
std::vector<std::string> GetResolveShadowLayer(const Gxt::ItemType& type);
std::vector<std::u16string> GetHumanPathRefs(const Gxt::ItemType& type);

/// Further names that a user may type for the item. The first is the preferred one.
std::vector<std::u16string> GetItemAlternativeNames(const Gxt::Item& item);
std::optional<bool> ReadCaseSensitiveResolveFlag(const Gxt::Item& item);
/// 0 by default.
std::int32_t ReadHumanRouteType(const Gxt::Item& item);
/// Path resolution passes over such an item.
bool IsNegativeRouteType(const Gxt::Item& item);

/// Whether items match by their displayed name, rather than by their alternative names and path
/// element. `unit` is a type's extensions or a provider context.
bool ReadHumanMatchByDisplayName(const Por::SharedUnit& unit, bool fallback);
/// The item that stands in for the hierarchy's root. Throws when the value is no key.
std::optional<Gxt::ItemKey> ReadFixedHumanRoot(const Por::SharedUnit& context);

}  // namespace Gtob::Human
