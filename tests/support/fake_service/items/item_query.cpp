#include "tests/support/fake_service/items/item_query.h"

#include "definitions/types/item_key/item_key_unit.h"

namespace Fake {

namespace {

using Gtob::Gxt::ItemKeyFromUnit;
using enum ItemQuery::Kind;

std::optional<ItemQuery> ReadPattern(const Por::Unit& pattern) {
  if (pattern.HasTraitWithValue(Por::TraitName::Is, u"Gtob::Gxt::ItemType"))
    return ItemQuery{Types};
  if (!pattern.HasTraitWithValue(Por::TraitName::Is, u"Gtob::Gxt::Item"))
    return std::nullopt;

  if (const Por::Unit* key = pattern.Find("ID^EqualValue"))
    return ItemQuery{Items, {ItemKeyFromUnit(*key)}};
  if (const Por::Unit* keys = pattern.Find("ItemList"))
    return ItemQuery{Items, Gtob::Gxt::ReadItemKeyList(*keys)};
  if (const Por::Unit* parent = pattern.Find("Parents^IncludedInArray")) {
    return ItemQuery{
        Children, {ItemKeyFromUnit(*parent)}, pattern.GetOptional<std::u16string>("PathElement")};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ItemQuery> ReadItemQuery(const Dml::ViewSpec& view) {
  std::optional<ItemQuery> query = view.Pattern ? ReadPattern(*view.Pattern) : std::nullopt;
  if (query && view.Options)
    query->Context = *view.Options;
  return query;
}

}  // namespace Fake
