#include "domains/item_tree/common/query_patterns.h"

#include "data/por/constraints.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/item_tree/items/item.h"

namespace Gtob::Gxt {

namespace Query::Patterns {

Por::Unit ItemPattern() {
  return Por::MakePattern(u"Gtob::Gxt::Item");
}

Por::Unit ChildrenPattern(const ItemKey& parent) {
  Por::Unit pattern = ItemPattern();
  pattern["Parents"].MatchTraitPattern(Por::MakeIncludedInArrayConstraint(ItemKeyToUnit(parent)));
  return pattern;
}

Dml::ViewSpec ItemSpec(const ItemKey& key) {
  Por::Unit pattern = ItemPattern();
  pattern["ID"].MatchTraitPattern(Por::MakeEqualValueConstraint(ItemKeyToUnit(key)));
  return Dml::MakeViewSpec(std::move(pattern));
}

Dml::ViewSpec ItemListSpec(std::span<const ItemKey> keys) {
  Por::Unit pattern = ItemPattern();
  pattern["ItemList"] = ItemKeyListToUnit(keys);
  return Dml::MakeViewSpec(std::move(pattern));
}

Dml::ViewSpec ChildrenSpec(const ItemKey& parent) {
  return Dml::MakeViewSpec(ChildrenPattern(parent));
}

Dml::ViewSpec ChildSpec(const ItemKey& parent, std::u16string_view pathElement) {
  Por::Unit pattern = ChildrenPattern(parent);
  pattern["PathElement"] = pathElement;
  return Dml::MakeViewSpec(std::move(pattern));
}

}  // namespace Query::Patterns

Dml::ViewSpec VirtualRootSpec() {
  return Query::Patterns::ItemSpec(VirtualRootKey());
}

}  // namespace Gtob::Gxt
