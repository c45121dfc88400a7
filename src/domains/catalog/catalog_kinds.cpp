#include "domains/catalog/catalog_kinds.h"

#include "domains/catalog/machine_items.h"
#include "domains/item_tree/items/item_type.h"

namespace GctCatalogItemProvider {

namespace {

constexpr Common::Guid ViewAllID = Common::MakeGuid("F3E46BEF-A016-4826-B753-D6A5CC05D675");

}  // namespace

CatalogKinds::CatalogKinds(std::string_view rootType, const std::string& prefix)
  : RootType(rootType),
    Catalog(prefix + "::catalog"),
    ViewAll(prefix + "::view_all"),
    SliceList(prefix + "::slice_list"),
    Slice(prefix + "::slice"),
    Item(prefix + "::item"),
    Vault(prefix + "::vault"),
    KindSet{Catalog, ViewAll, SliceList, Vault} {}

CatalogKinds GetManagementServerCatalogKinds() {
  return {Gtob::Gxt::ManagementServerRootType, "hms::catalog"};
}

CatalogKinds GetManagedMachineCatalogKinds() {
  return {ManagedMachineRootItemType, "mms::catalog"};
}

Gtob::Gxt::ItemKey MakeViewAllKey(const CatalogKinds& kinds) {
  return MakeItemKeyFromGuid(kinds.ViewAll, ViewAllID);
}

Gtob::Gxt::ItemKey MakeVaultKey(const CatalogKinds& kinds, std::u16string_view vaultID) {
  return {vaultID, kinds.Vault};
}

}  // namespace GctCatalogItemProvider
