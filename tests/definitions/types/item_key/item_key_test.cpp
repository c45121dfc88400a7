#include "definitions/types/item_key/item_key.h"

#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "data/por/errors.h"
#include "definitions/types/item_key/item_key_unit.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace Gtob::Gxt {
namespace {

using Por::Composite;
using Por::Unit;
using testing::ElementsAre;

constexpr Common::Guid Early = Common::MakeGuid("000000FF-0000-0000-0000-000000000001");
constexpr Common::Guid Late = Common::MakeGuid("01000000-0000-0000-0000-000000000001");

TEST(ItemKey, IsShownWithEscapedQuotesAndItsTagsInOrder) {
  const ItemKey key(u"O'Neil\\vm", "mms::vm::machine");
  const ItemKey tagged = WithTag(WithTag(key, Late, "it's"), Early, "a{b");

  EXPECT_EQ(FormatItemKey(key), uR"(('O\'Neil\\vm','mms::vm::machine'))");
  EXPECT_EQ(FormatItemKey(tagged),
            uR"(('O\'Neil\\vm','mms::vm::machine',{)"
            uR"('000000FF-0000-0000-0000-000000000001':'a{b',)"
            uR"('01000000-0000-0000-0000-000000000001':'it\'s'}))");
  EXPECT_EQ(tagged, WithTag(WithTag(key, Early, "a{b"), Late, "it's"));
  EXPECT_NE(tagged, key);
}

TEST(ItemKey, DoesNotTakeAValueForAnotherTag) {
  const std::string lookAlike = "}#01000000-0000-0000-0000-000000000001{x}";
  ItemKey key = WithTag({}, Early, lookAlike);

  EXPECT_EQ(key.FindTag(Late), std::nullopt);
  EXPECT_FALSE(key.RemoveTag(Late));
  EXPECT_TRUE(key.AddTag(Late, "real"));
  EXPECT_EQ(key.FindTag(Early), lookAlike);
}

TEST(ItemKey, ReplacesATagOnlyThroughWithTagAndOnlyByAValue) {
  ItemKey key = WithTag({}, Early, "old");

  EXPECT_FALSE(key.AddTag(Early, "new"));
  EXPECT_EQ(WithTag(key, Early, "").FindTag(Early), "old");
  EXPECT_EQ(WithTag(key, Early, "new").FindTag(Early), "new");
}

TEST(ItemKeyUnit, HoldsEachTagAsAProperty) {
  const ItemKey key = WithProjectionTag({u"vm1", "mms::vm"}, "gct::é");
  const Unit unit = Unit(Composite{{"ItemType", u"mms::vm"},
                                   {"LocalID", u"vm1"},
                                   {"4B2A7A93-A44F-4155-BDE3-A023C57C9431", u"gct::é"}})
                        .AddTrait("PrimaryKey")
                        .AddTrait("Is", u"Gtob::Gxt::ItemKey");

  EXPECT_EQ(ItemKeyToUnit(key), unit);
  EXPECT_EQ(ItemKeyFromUnit(unit), key);
  EXPECT_EQ(GetProjectionTag(key), "gct::é");
}

TEST(ItemKeyUnit, ToleratesOddTagNamesButNotOddValues) {
  Unit unit = Composite{{"ItemType", u"t"}, {"LocalID", u"i"}, {"x", u"first"}, {"y", u"second"}};
  EXPECT_EQ(ItemKeyFromUnit(unit), WithTag({u"i", "t"}, Common::Guid(), "first"));

  unit.AddProperty("y", 1u);
  EXPECT_ERROR(Por::Code::TypeMismatch, ItemKeyFromUnit(unit));
  EXPECT_ERROR(Por::Code::PropertyNotFound, ItemKeyFromUnit(Composite{{"ItemType", u"t"}}));
}

TEST(ItemKeyUnit, AKeyReadOverAnotherKeepsNothingOfIt) {
  const ItemKey tagged = WithTag({u"a long local id of the first key", "dms:file"}, Late, "x");
  const ItemKey plain(u"b", "dms:dir");
  for (const ItemKey& before : {tagged, plain, ItemKey()}) {
    for (const ItemKey& read : {tagged, plain}) {
      ItemKey key = before;
      ReadItemKeyFromUnit(ItemKeyToUnit(read), key);
      EXPECT_EQ(key, read);
    }
    ItemKey key = before;
    EXPECT_ERROR(Por::Code::PropertyNotFound,
                 ReadItemKeyFromUnit(Composite{{"ItemType", u"t"}, {"Local", u"i"}}, key));
    EXPECT_EQ(key, before);
  }
}

TEST(ItemKeyUnit, ListsDropRepeats) {
  const ItemKey a(u"a", "t");
  const ItemKey b(u"A", "t");

  EXPECT_THAT(ReadItemKeyList(ItemKeyListToUnit(std::array{b, a, b})), ElementsAre(b, a));
  EXPECT_THAT(ReadItemTypeIDList(Por::Array{u"y", u"x", u"y"}), ElementsAre("y", "x"));
  EXPECT_ERROR(Por::Code::TypeMismatch, ReadItemKeyList(Composite()));
}

TEST(ItemKey, TravelsInAPacketAsItsWholeUnitAndSurvivesAnAbsentOne) {
  constexpr Schema::ExternType Type{Schema::Of<ItemKey>, "ItemKey", 1, {}};
  const ItemKey sent(u"vm1", "mms::vm");
  ItemKey read = WithTag({u"old", "old"}, Early, "old");

  const std::string elements = Testing::WriteElements(Type, &sent);
  EXPECT_THAT(elements, testing::MatchesRegex("<is_empty>0</is_empty><value>[^<]+</value>"));
  Testing::ReadElements(Type, elements, &read);
  EXPECT_EQ(read, sent);

  EXPECT_ERROR(Por::Code::TypeMismatch,
               Testing::ReadElements(Type, "<is_empty>1</is_empty>", &read));
  EXPECT_EQ(read, sent);
}

}  // namespace
}  // namespace Gtob::Gxt
