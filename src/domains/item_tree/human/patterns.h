// How the words that a user types and the names of types and items correspond. No character is a
// wildcard.

#pragma once

#include <string>
#include <string_view>

#include "domains/item_tree/human/path_elements.h"
#include "domains/item_tree/items/item.h"
#include "domains/item_tree/items/item_type.h"

namespace Gtob::Human {

struct PatternOptions {
  /// An item answers to its displayed name and to its alternative names. Otherwise it answers to
  /// its alternative names, and only if it has none, to its path element.
  bool MatchByDisplayName = false;

  bool operator==(const PatternOptions&) const = default;
};

/// Whether the word is exactly one of the type's alternative names.
bool AnswersTo(const Gxt::ItemType& type, std::u16string_view protocol);

/// Matches the items on one way down the tree against a typed path.
class ItemResolvePattern {
public:
  ItemResolvePattern(std::u16string_view path, PatternOptions options)
    : Matcher(path), Options(options) {}

  /// Whether the item answers to the next element, which is then consumed. Letter case counts
  /// unless the item says that it does not.
  bool Match(const Gxt::Item& item);

  bool IsComplete() const { return Matcher.IsComplete(); }

private:
  PathElementsMatcher Matcher;
  PatternOptions Options;
};

}  // namespace Gtob::Human
