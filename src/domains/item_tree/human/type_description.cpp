/*
 * Builds the rules by which a path is resolved, either from a type's extensions or for one given
 * root. MakeTypeDescriptions collects them for a protocol word, and the same comparison of rules
 * that tells two types apart there covers roots, transparent types and options alike.
 */
#include "domains/item_tree/human/type_description.h"

#include <algorithm>

#include "domains/item_tree/items/resolution_properties.h"

namespace Gtob::Human {

TypeResolveRules TypeResolveRules::ReadFrom(const Gxt::ItemType& type) {
  const bool hasExtensions = type.Extensions && type.Extensions->IsComposite();
  // The flag is read only from extensions that exist and are composite. In all other cases
  // displayed names do not count.
  return {.FixedResolveRoots = GetFixedResolveRoots(type),
          .ResolveRoots = GetResolveRoots(type),
          .ShadowLayer = GetResolveShadowLayer(type),
          .Options = {hasExtensions && ReadHumanMatchByDisplayName(type.Extensions, false)}};
}

TypeResolveRules TypeResolveRules::ForFixedRoot(const Gxt::ItemKey& root,
                                                const Por::SharedUnit& context,
                                                PatternOptions options) {
  // Root types and transparent types stay empty, so a path can start only at a direct child of the
  // root.
  return {.FixedResolveRoots = {root},
          .Options = {ReadHumanMatchByDisplayName(context, options.MatchByDisplayName)}};
}

bool TypeResolveRules::IsShadowLayerType(std::string_view itemType) const {
  return std::ranges::count(ShadowLayer, itemType) != 0;
}

std::vector<TypeDescription> MakeTypeDescriptions(const std::u16string& protocol,
                                                  const Gxt::Hierarchy& hierarchy) {
  std::vector<TypeDescription> descriptions;
  hierarchy.ForEachItemType([&](const Gxt::ItemType& type) {
    if (!AnswersTo(type, protocol))
      return false;
    TypeResolveRules rules = TypeResolveRules::ReadFrom(type);
    // Types with equal rules would lead to the same walk. Running it twice would cost time and,
    // when every match is wanted, hand over the same items again.
    if (std::ranges::count(descriptions, rules, &TypeDescription::Rules) == 0)
      descriptions.push_back({protocol, std::move(rules)});
    return false;
  });
  return descriptions;
}

}  // namespace Gtob::Human
