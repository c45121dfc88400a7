#include "domains/catalog/catalog_search.h"

#include "data/por/constraints.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/item_tree/items/provider_context.h"

namespace GctCatalogItemProvider {

namespace {

/// The management server answers to the managed machine's name as well.
constexpr std::u16string_view ItemSlicesType = u"mms::catalog::item_slices";

Dml::ViewSpec MakeView(Por::Unit pattern, const Common::Guid& browsingSession) {
  return Gtob::Gxt::Query::Patterns::WithBrowsingSession(
      {.Pattern = Por::Share(std::move(pattern))}, browsingSession);
}

}  // namespace

void CatalogSearch::SetNamePattern(const std::u16string& pattern) {
  if (!pattern.empty())
    Query.SetNamePattern(pattern);
}

void CatalogSearch::SetLocations(const std::vector<Location>& locations) {
  if (!locations.empty())
    Query.SetLocationsList(locations);
}

void CatalogSearch::SetProjection(std::string_view projection) {
  Query.SetProjection(std::string(projection));
}

Dml::ViewSpec CatalogSearch::MakeQuery() const {
  return MakeView(Query.CloneUnit(), BrowsingSession);
}

Dml::ViewSpec MakeSlicesQuery(const Common::Guid& browsingSession,
                              std::span<const Gtob::Gxt::ItemKey> items) {
  Por::Unit pattern = Por::Composite();
  pattern.AddTrait(Por::TraitName::Is, ItemSlicesType);
  pattern.AddProperty("ItemSlicesParentID", Por::Composite())
      .AddTrait(Por::Condition::IncludedInArray, Gtob::Gxt::ItemKeyListToUnit(items));
  return MakeView(std::move(pattern), browsingSession);
}

}  // namespace GctCatalogItemProvider
