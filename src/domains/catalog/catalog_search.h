#pragma once

#include <span>

#include "types/catalog.h"
#include "types/dml_view.h"

namespace GctCatalogItemProvider {

/// Builds the view that finds items in a catalog.
class CatalogSearch {
public:
  /// A vault's address, and the logon that opens it.
  using Location = std::pair<std::u16string, AccessManagement::Logon>;

  explicit CatalogSearch(const Common::Guid& browsingSession) : BrowsingSession(browsingSession) {}

  /// An empty pattern, or an empty list of locations, leaves the search unrestricted.
  void SetNamePattern(const std::u16string& pattern);
  void SetLocations(const std::vector<Location>& locations);
  /// Counts even when empty.
  void SetProjection(std::string_view projection);

  Dml::ViewSpec MakeQuery() const;

private:
  Common::Guid BrowsingSession;
  Plain::SearchQuery Query;
};

/// The view of the backups that hold any of the items. Its objects are Plain::SlicesQueryResult.
Dml::ViewSpec MakeSlicesQuery(const Common::Guid& browsingSession,
                              std::span<const Gtob::Gxt::ItemKey> items);

}  // namespace GctCatalogItemProvider
