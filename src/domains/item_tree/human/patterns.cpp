/*
 * Compares typed words with the names of types and items, offering an item's names to the path
 * matcher one at a time until one consumes an element.
 */
#include "domains/item_tree/human/patterns.h"

#include <algorithm>

#include "domains/item_tree/items/resolution_properties.h"

namespace Gtob::Human {

bool AnswersTo(const Gxt::ItemType& type, std::u16string_view protocol) {
  return std::ranges::count(GetTypeAlternativeNames(type), protocol) != 0;
}

bool ItemResolvePattern::Match(const Gxt::Item& item) {
  const bool caseSensitive = ReadCaseSensitiveResolveFlag(item).value_or(true);
  const auto offer = [&](std::u16string_view name) { return Matcher.Match(name, caseSensitive); };

  const std::vector<std::u16string> names = GetItemAlternativeNames(item);
  // Both forms stop at the first name that matches. An item named both "a" and "b" thus takes only
  // "a" from the path "a/b", and "b" is left for an item below it.
  if (Options.MatchByDisplayName)
    return offer(item.DisplayedName) || std::ranges::any_of(names, offer);
  return names.empty() ? offer(item.PathElement) : std::ranges::any_of(names, offer);
}

}  // namespace Gtob::Human
