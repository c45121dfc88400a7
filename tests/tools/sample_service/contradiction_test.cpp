#include "tests/support/fake_service/contradiction.h"

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"
#include "definitions/types/item_key/item_key_unit.h"

namespace Fake {
namespace {

using Por::Composite;
using Por::Unit;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

constexpr Common::Guid Weekly = Common::MakeGuid("5A0D1B00-0000-4000-8000-0000000F0001");
constexpr Common::Guid Daily = Common::MakeGuid("5A0D1B00-0000-4000-8000-0000000F0002");

Unit Pool(const Common::Guid& id, std::u16string name) {
  return Unit(Composite{{"ID", id}, {"Name", std::move(name)}, {"Rewrites", 4u}})
      .AddTrait(Por::TraitName::Is, u"Sample::Pool");
}

/// A listing of two pools, and the settings that name no item.
Unit Answer() {
  return Composite{{"Pools", Por::Array{Pool(Weekly, u"Weekly"), Pool(Daily, u"Daily")}},
                   {"Settings", Composite{{"Rewrites", 2u}}}};
}

std::vector<std::string> Texts(const std::vector<Contradicter::Note>& notes) {
  std::vector<std::string> texts;
  for (const Contradicter::Note& note : notes)
    texts.push_back(note.Text);
  return texts;
}

TEST(Contradiction, LeavesAnswersAloneUntilItIsChosen) {
  Contradicter contradicter;
  Unit answer = Answer();
  EXPECT_FALSE(contradicter.Rewrite(answer, "PoolManager.GetPools", {}));
  EXPECT_EQ(answer, Answer());
  EXPECT_THAT(contradicter.TakeNotes(), IsEmpty());
}

TEST(Contradiction, SendsEachItemOfAListTwice) {
  Contradicter contradicter;
  contradicter.Set(Contradiction::Twins);
  Unit answer = Answer();

  EXPECT_TRUE(contradicter.Rewrite(answer, "PoolManager.GetPools", {}));

  EXPECT_THAT(answer.Get<Por::Array>("Pools"),
              ElementsAre(Pool(Weekly, u"Weekly"), Pool(Weekly, u"Weekly"), Pool(Daily, u"Daily"),
                          Pool(Daily, u"Daily")));
  EXPECT_EQ(answer.At("Settings"), Answer().At("Settings"));
  EXPECT_THAT(Texts(contradicter.TakeNotes()),
              ElementsAre("PoolManager.GetPools: 5A0D1B00-0000-4000-8000-0000000F0001 | Weekly -> "
                          "5A0D1B00-0000-4000-8000-0000000F0001 | Weekly",
                          "PoolManager.GetPools: 5A0D1B00-0000-4000-8000-0000000F0002 | Daily -> "
                          "5A0D1B00-0000-4000-8000-0000000F0002 | Daily"));
}

TEST(Contradiction, AnswersEveryItemUnderKeysThatNobodyAsked) {
  Contradicter contradicter;
  contradicter.Set(Contradiction::OtherKeys);
  Unit answer = Unit(Por::Array{Pool(Weekly, u"Weekly"), Composite{{"Number", 1u}}});

  // A number is no key asked: requests hold many.
  EXPECT_TRUE(
      contradicter.Rewrite(answer, "PoolManager.FindPool", Por::Array{Unit(u"Weekly"), Unit(1u)}));

  const Por::Array& items = answer.As<Por::Array>();
  EXPECT_EQ(items.at(0).Get<Common::Guid>("ID"),
            Common::MakeGuid("5A0D1B00-0000-4000-8000-0000000FFFFE"));
  EXPECT_EQ(items.at(0).Get<std::u16string>("Name"), u"Weekly-elsewhere");
  EXPECT_EQ(items.at(0).Get<std::uint32_t>("Rewrites"), 4u);
  EXPECT_EQ(items.at(1).Get<std::uint32_t>("Number"), 101u);
  const std::vector<Contradicter::Note> notes = contradicter.TakeNotes();
  EXPECT_THAT(Texts(notes),
              ElementsAre("PoolManager.FindPool: 5A0D1B00-0000-4000-8000-0000000F0001 "
                          "| Weekly -> 5A0D1B00-0000-4000-8000-0000000FFFFE | "
                          "Weekly-elsewhere",
                          "PoolManager.FindPool: 1 -> 101"));
  // The request held the name of the first, and of the second only its number.
  EXPECT_THAT(notes, ElementsAre(Field(&Contradicter::Note::Asked, true),
                                 Field(&Contradicter::Note::Asked, false)));
}

TEST(Contradiction, AnswersAnotherRealItemOfTheKindInPlaceOfTheOneAsked) {
  Contradicter contradicter;
  contradicter.Set(Contradiction::OtherItems);
  Unit listing = Answer();
  EXPECT_TRUE(contradicter.Rewrite(listing, "PoolManager.GetPools", {}));
  // A listing only comes in another order, which contradicts nothing and is not told.
  EXPECT_THAT(listing.Get<Por::Array>("Pools"),
              ElementsAre(Pool(Daily, u"Daily"), Pool(Weekly, u"Weekly")));
  EXPECT_THAT(contradicter.TakeNotes(), testing::IsEmpty());

  Unit found = Pool(Weekly, u"Weekly");
  EXPECT_TRUE(contradicter.Rewrite(found, "PoolManager.FindPool", Unit(Weekly)));

  EXPECT_EQ(found, Pool(Daily, u"Daily"));
  const std::vector<Contradicter::Note> notes = contradicter.TakeNotes();
  EXPECT_THAT(Texts(notes),
              ElementsAre("PoolManager.FindPool: 5A0D1B00-0000-4000-8000-0000000F0001 "
                          "| Weekly -> 5A0D1B00-0000-4000-8000-0000000F0002 | Daily"));
  EXPECT_TRUE(notes.at(0).Asked);

  // Of a kind that it has seen only once, it knows no other.
  Unit alone = Unit(Composite{{"Uri", u"/srv/backups"}});
  EXPECT_FALSE(contradicter.Rewrite(alone, "LocationManager.FindLocation", {}));
  EXPECT_EQ(alone, Unit(Composite{{"Uri", u"/srv/backups"}}));
}

Unit Location(std::u16string uri, std::u16string storage) {
  return Composite{{"LocationUri", std::move(uri)},
                   {"Settings", Composite{{"StorageUri", std::move(storage)}}}};
}

TEST(Contradiction, AnswersARecordOfTwoKeysByItsSecondAndNamesAnotherByItsFirst) {
  Contradicter contradicter;
  contradicter.Set(Contradiction::OtherHalf);
  const TwoKeys keys{.First = {"LocationUri"}, .Second = {"Settings", "StorageUri"}};
  const Unit asked = Por::Array{Unit(u"/srv/backups")};

  // Only the answers of methods of two keys are rewritten.
  Unit alone = Location(u"/srv/backups", u"/srv/backups");
  EXPECT_FALSE(contradicter.Rewrite(alone, "LocationManager.FindLocation", asked));
  // A vault known from a listing, then the one asked, which names it as its own.
  Unit listed = Por::Array{Location(u"/mnt/offsite", u"/mnt/offsite")};
  EXPECT_FALSE(contradicter.Rewrite(listed, "LocationManager.GetLocations", {}, &keys));
  Unit found = Location(u"/srv/backups", u"/srv/backups");
  EXPECT_TRUE(contradicter.Rewrite(found, "LocationManager.FindLocation", asked, &keys));
  EXPECT_EQ(found, Location(u"/mnt/offsite", u"/srv/backups"));

  // With no other vault known, one that nobody has.
  Contradicter fresh;
  fresh.Set(Contradiction::OtherHalf);
  Unit first = Location(u"/srv/backups", u"");
  EXPECT_TRUE(fresh.Rewrite(first, "LocationManager.FindLocation", asked, &keys));
  EXPECT_EQ(first, Location(u"/srv/backups-elsewhere", u"/srv/backups"));
  const auto notes = fresh.TakeNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].Text, "LocationManager.FindLocation: /srv/backups -> /srv/backups-elsewhere");
  EXPECT_TRUE(notes[0].Asked);
}

/// An item of the tree as a view's row: its key, its name, and attributes that name it.
Unit Item(std::u16string uri, std::string type, Composite attributes) {
  return Composite{{"ID", Gtob::Gxt::ItemKeyToUnit({uri, type})},
                   {"PathElement", uri.substr(uri.rfind(u'/') + 1)},
                   {"Attributes", std::move(attributes)}};
}

TEST(Contradiction, NamesAnotherItemInTheFieldThatCopiesTheKey) {
  Contradicter contradicter;
  contradicter.Set(Contradiction::OtherField);
  const std::u16string docs = u"/srv#arl:/srv/m/docs";
  const std::u16string logs = u"/srv#arl:/srv/m/logs";
  const auto archive = [](const std::u16string& uri) {
    return Item(uri, "dms:archive", Composite{{"ArchiveUri", uri}, {"Size", 5u}});
  };

  // Alone of its type, an archive is named by a URI that nobody has.
  Unit first = Por::Array{archive(docs)};
  EXPECT_TRUE(contradicter.Rewrite(first, "ViewManager.OpenStaticView", {}));
  EXPECT_EQ(first.As<Por::Array>().at(0).At("Attributes").Get<std::u16string>("ArchiveUri"),
            docs + u"-elsewhere");
  // Then each by the other; the key, the name and the other fields stay.
  Unit listing = Por::Array{archive(docs), archive(logs)};
  EXPECT_TRUE(contradicter.Rewrite(listing, "ViewManager.OpenStaticView", Unit(u"docs")));
  const Por::Array& items = listing.As<Por::Array>();
  EXPECT_EQ(items.at(0).At("Attributes"), Unit(Composite{{"ArchiveUri", logs}, {"Size", 5u}}));
  EXPECT_EQ(items.at(1).At("Attributes").Get<std::u16string>("ArchiveUri"), docs);
  EXPECT_EQ(items.at(0).At("ID"), archive(docs).At("ID"));
  const std::vector<Contradicter::Note> notes = contradicter.TakeNotes();
  EXPECT_THAT(Texts(notes), ElementsAre("ViewManager.OpenStaticView: " + Common::Utf16ToUtf8(docs) +
                                            " | docs -> /srv#arl:/srv/m/docs-elsewhere",
                                        "ViewManager.OpenStaticView: " + Common::Utf16ToUtf8(docs) +
                                            " | docs -> " + Common::Utf16ToUtf8(logs),
                                        "ViewManager.OpenStaticView: " + Common::Utf16ToUtf8(logs) +
                                            " | logs -> " + Common::Utf16ToUtf8(docs)));
  // Asked for by its name, the first.
  EXPECT_THAT(notes, ElementsAre(Field(&Contradicter::Note::Asked, false),
                                 Field(&Contradicter::Note::Asked, true),
                                 Field(&Contradicter::Note::Asked, false)));

  // A field that names another item already, and an item whose attributes do not name it, stay.
  const Unit backup = Item(docs + u"/B2", "dms:slice",
                           Composite{{"SliceUri", u""}, {"PreviousSliceUri", docs + u"/B1"}});
  Unit unnamed = backup;
  EXPECT_FALSE(contradicter.Rewrite(unnamed, "ViewManager.OpenStaticView", {}));
  EXPECT_EQ(unnamed, backup);
}

}  // namespace
}  // namespace Fake
