#pragma once

#include <string>
#include <vector>

#include "domains/item_tree/common/hierarchy.h"
#include "domains/item_tree/human/patterns.h"

namespace Gtob::Human {

/// How a typed path leads to an item of some type.
struct TypeResolveRules {
  /// From the type's extensions. What is missing or unreadable there is empty.
  static TypeResolveRules ReadFrom(const Gxt::ItemType& type);
  /// Paths that start among the children of `root`. The context may overrule `options`.
  static TypeResolveRules ForFixedRoot(const Gxt::ItemKey& root, const Por::SharedUnit& context,
                                       PatternOptions options);

  bool IsShadowLayerType(std::string_view itemType) const;

  bool operator==(const TypeResolveRules&) const = default;

  /// A path starts at a child of one of these items...
  std::vector<Gxt::ItemKey> FixedResolveRoots = {};
  /// ...or at an item of one of these types.
  std::vector<std::string> ResolveRoots = {};
  /// Items of these types are transparent: their children count as standing beside them.
  std::vector<std::string> ShadowLayer = {};
  PatternOptions Options = {};
};

/// One way of resolving the paths of a protocol word.
struct TypeDescription {
  std::u16string Protocol;
  TypeResolveRules Rules;
};

/// One for each distinct set of rules among the types that answer to the word, in their order.
std::vector<TypeDescription> MakeTypeDescriptions(const std::u16string& protocol,
                                                  const Gxt::Hierarchy& hierarchy);

}  // namespace Gtob::Human
