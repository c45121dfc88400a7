#pragma once

#include <memory>
#include <optional>

#include "definitions/types/item_key/item_key_unit.h"
#include "tests/support/fake_service/items/item_query.h"
#include "tests/support/fake_service/views/data_model.h"
#include "types/catalog.h"

namespace Fake {

/// Has the model answer the views of a catalog from `catalog`, which must give
///
///     Por::Array GetSlices(const std::vector<Gtob::Gxt::ItemKey>& items);  // the slices of items
///     Por::Array Search(const Por::Unit& pattern);                         // a search's finds
///     Por::Array GetItemsOf(const std::u16string& slice,                   // what a slice holds
///                           const std::vector<Gtob::Gxt::ItemKey>& keys);
///
/// and may be called on any thread. Other views are left to the model's other answers.
template <typename Catalog>
void AnswerCatalogViews(DataModel& model, std::shared_ptr<Catalog> catalog) {
  model.Answer([catalog](const Dml::ViewSpec& view) -> std::optional<DataModel::Script> {
    const Por::Unit* pattern = view.Pattern.get();
    if (pattern && pattern->HasTraitWithValue(Por::TraitName::Is, u"mms::catalog::item_slices")) {
      return DataModel::Script{.Rows = catalog->GetSlices(Gtob::Gxt::ReadItemKeyList(
                                   pattern->At("ItemSlicesParentID^IncludedInArray")))};
    }
    if (pattern && pattern->HasTraitWithValue(
                       Por::TraitName::Is, GctCatalogItemProvider::Plain::SearchQuery::TypeName()))
      return DataModel::Script{.Rows = catalog->Search(*pattern)};
    const auto query = ReadItemQuery(view);
    if (query && query->Wants == ItemQuery::Kind::Items && query->Context.Has("SliceURI")) {
      return DataModel::Script{
          .Rows = catalog->GetItemsOf(query->Context.Get<std::u16string>("SliceURI"), query->Keys)};
    }
    return std::nullopt;
  });
}

}  // namespace Fake
