#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "domains/catalog/catalog_kinds.h"
#include "domains/catalog/catalog_search.h"
#include "domains/catalog/machine_items.h"

namespace GctCatalogItemProvider {
namespace {

using Gtob::Gxt::ItemKey;
using Por::Composite;
using Por::Unit;

constexpr Common::Guid Id = Common::MakeGuid("7c2057cc-8d32-40ca-9b83-4a8e73078f7f");

TEST(CatalogKinds, AreNamedAfterTheirService) {
  EXPECT_THAT(GetManagementServerCatalogKinds().KindSet,
              testing::ElementsAre("hms::catalog::catalog", "hms::catalog::slice_list",
                                   "hms::catalog::vault", "hms::catalog::view_all"));
  EXPECT_EQ(MakeViewAllKey(GetManagedMachineCatalogKinds()),
            ItemKey(u"F3E46BEF-A016-4826-B753-D6A5CC05D675", "mms::catalog::view_all"));
}

TEST(MachineItems, TheGuidOfALocalIdEndsAtTheFirstAtSign) {
  EXPECT_EQ(GetGuidFromLocalId({u"7c2057cc-8d32-40ca-9b83-4a8e73078f7f@a@b", "t"}), Id);
  EXPECT_EQ(GetGuidFromLocalId({u"7c2057cc-8d32-40ca-9b83-4a8e73078f7f", "t"}), std::nullopt);
  EXPECT_EQ(GetGuidFromLocalId({u"@host", "t"}), Common::Guid());
}

TEST(CatalogSearch, OfEmptyValuesOnlyTheProjectionIsSet) {
  CatalogSearch search(Id);
  search.SetNamePattern(u"");
  search.SetLocations({});
  search.SetProjection("");

  const Dml::ViewSpec view = search.MakeQuery();

  EXPECT_EQ(view.Pattern->At("NamePattern"), Unit(u"").AddTrait("Nil"));
  EXPECT_EQ(view.Pattern->At("LocationsList"), Unit(Por::Array()).AddTrait("Nil"));
  EXPECT_EQ(view.Pattern->At("Projection"), Unit(u""));
  EXPECT_EQ(*view.Options, Unit(Composite{{"BrowsingSession", Id}}));
}

TEST(CatalogSearch, CarriesEachLocationWithItsLogon) {
  CatalogSearch search(Id);
  search.SetNamePattern(u"*.txt");
  search.SetLocations({{u"/srv/vault", {u"admin", u"secret"}}});

  const Por::SharedUnit pattern = search.MakeQuery().Pattern;

  EXPECT_EQ(pattern->At("NamePattern"), Unit(u"*.txt"));
  EXPECT_EQ(pattern->At("LocationsList.0.first"), Unit(u"/srv/vault"));
  EXPECT_EQ(pattern->At("LocationsList.0.second"),
            Unit(Composite{{"UserName", u"admin"}, {"Password", u"secret"}})
                .AddTrait("Is", u"AccessManagement::Logon")
                .AddTrait("Version", std::uint64_t{1}));
}

TEST(CatalogSearch, ASlicesQueryListsTheItemsInOrder) {
  const std::array keys{ItemKey(u"b", "t"), ItemKey(u"a", "t")};
  const Unit parents = Por::Array{ItemKeyToUnit(keys[0]), ItemKeyToUnit(keys[1])};

  EXPECT_EQ(*MakeSlicesQuery(Id, keys).Pattern,
            Unit(Composite{{"ItemSlicesParentID",
                            Unit(Composite()).AddTrait("IncludedInArray", parents)}})
                .AddTrait("Is", u"mms::catalog::item_slices"));
}

}  // namespace
}  // namespace GctCatalogItemProvider
