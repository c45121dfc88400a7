#pragma once

#include <set>
#include <string>
#include <string_view>

#include "definitions/types/item_key/item_key.h"

namespace GctCatalogItemProvider {

/// The item types of one service's catalog of backed-up data.
struct CatalogKinds {
  CatalogKinds(std::string_view rootType, const std::string& prefix);

  /// The type of the root of the service's whole tree.
  std::string RootType;
  std::string Catalog;
  std::string ViewAll;
  std::string SliceList;
  std::string Slice;
  std::string Item;
  std::string Vault;
  /// The types that only group others: Catalog, ViewAll, SliceList and Vault.
  std::set<std::string> KindSet;
};

CatalogKinds GetManagementServerCatalogKinds();
CatalogKinds GetManagedMachineCatalogKinds();

/// The node that holds the content of all vaults.
Gtob::Gxt::ItemKey MakeViewAllKey(const CatalogKinds& kinds);
/// The node that holds the content of one.
Gtob::Gxt::ItemKey MakeVaultKey(const CatalogKinds& kinds, std::u16string_view vaultID);

}  // namespace GctCatalogItemProvider
