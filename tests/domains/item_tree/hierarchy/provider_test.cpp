/*
 * Scripts an office with rows, updates and refusals, then checks what an item provider or a
 * hierarchy makes of them. A test lays down the reply to one query with Answer or Refuse, runs a
 * job through RunToEnd or reads in one call, and compares the delivered items and the final error.
 * Children can be read both ways, by ReportChildren as a job and by ReadChildren at once, and
 * several tests hold the two to the same outcome. A consumer returns false to go on and true to
 * stop. Replies must be laid down before the reading that needs them.
 */
#include "domains/item_tree/common/convert.h"
#include "domains/item_tree/common/item_text.h"
#include "domains/item_tree/common/job_result.h"
#include "domains/item_tree/items/error_codes.h"
#include "domains/item_tree/items/provider_context.h"
#include "tests/domains/item_tree/hierarchy/tree_test.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Gtob::Gxt {
namespace {

using Async::ActionHandler;
using Common::Error;
using Por::Array;
using Por::Composite;
using Por::Unit;
using testing::ElementsAre;

// The provider takes Session and the office from the base class, which is built before these
// members. Tests that need another office build a provider of their own.
class Provider : public TreeTest {
protected:
  const TranslatingItemProvider Items{Session, *Office};
  // Consumers append the local id of what they get. A test that reads twice has to clear this in
  // between, or the second check would see both readings.
  std::vector<std::string> Seen;
};

// No reply is laid down here: only the first request that reached the model is looked at, so the
// consumer's return value plays no part.
TEST_F(Provider, SendsThePatternAndTheCallersContextWithItsOwn) {
  const auto context = Por::Share(Composite{{"TreeProjection", u"gct::vms"}});
  const auto never = [](const Item&) { return true; };
  ASSERT_FALSE(RunToEnd([&](ActionHandler& handler) {
    return Items.FindChild({u"v1", "dms:vault"}, u"nightly", context, never, handler);
  }));

  const Dml::ViewSpec view = Model.GetSpecs().at(0);
  const Unit key = Unit(Composite{{"ItemType", u"dms:vault"}, {"LocalID", u"v1"}})
                       .AddTrait("Is", u"Gtob::Gxt::ItemKey")
                       .AddTrait("PrimaryKey");
  // The pattern joins two conditions: the asked key is among the Parents, and PathElement equals
  // the given name. Losing the first would find namesakes elsewhere in the tree.
  EXPECT_EQ(*view.Pattern,
            Unit(Composite{{"Parents", Unit(Array()).AddTrait("IncludedInArray", key)},
                           {"PathElement", u"nightly"}})
                .AddTrait("Is", u"Gtob::Gxt::Item"));

  // EntryPoint is taken out so that its value is left open. The rest is compared as a whole, so an
  // option that the provider adds or drops fails the test. TreeProjection is the one that came
  // from the caller's context.
  Unit options = *view.Options;
  options.DeleteProperty("EntryPoint");
  EXPECT_EQ(options, Unit(Composite{{"BrowsingSession", Session},
                                    {"FullObjectNotifications", true},
                                    {"LimitOptions", 4294967295u},
                                    {"TreeProjection", u"gct::vms"}}));
}

// Of the four rows, the first makes the consumer throw and the second lacks its name, and the
// reading outlives both. The third returns true, which ends the job without an error before "late"
// is delivered.
TEST_F(Provider, PassesOverBadObjectsAndThrowingConsumersButNotAStop) {
  Unit nameless = ItemRow(u"nameless");
  nameless.DeleteProperty("DisplayedName");
  Answer(Query::Patterns::ChildrenSpec(Root),
         {.Rows = {ItemRow(u"throw"), nameless, ItemRow(u"stop"), ItemRow(u"late")}});

  const auto consumer = [&](const Item& item) {
    // The id is noted before the throw, so "throw" shows up in Seen although its call failed. The
    // nameless row is missing there because it does not reach the consumer at all.
    Seen.push_back(IdOf(item.ID));
    if (item.PathElement == u"throw")
      throw Error(0x77);
    return true;
  };
  EXPECT_FALSE(RunToEnd([&](ActionHandler& handler) {
    return Items.ReportChildren(Root, nullptr, consumer, handler);
  }));
  EXPECT_THAT(Seen, ElementsAre("throw", "stop"));
}

// The rows that exist at the start go to the item consumer while the subscription is set up. Later
// changes wait until ReadUpdates hands them to the update consumer.
TEST_F(Provider, ASubscriptionGivesAllItemsAndThenTheirChanges) {
  struct Changes final : ItemUpdateConsumer {
    void ItemAdded(Item item) override { Log.push_back("+" + IdOf(item.ID)); }
    void ItemChanged(Item item) override { Log.push_back("~" + IdOf(item.ID)); }
    void ItemRemoved(const ItemKey& key) override { Log.push_back("-" + IdOf(key)); }
    std::vector<std::string> Log;
  } changes;
  const auto row = [](std::u16string_view id) { return Por::Share(ItemRow(id)); };
  // The updates cover the shapes a change can have. A change carries the old and the new row, and
  // the new one is reported. A removal may carry a whole row, as for "a", or just the key, as for
  // "b". The removal with an empty row names no item and is passed over without ending the
  // updates.
  Answer(Query::Patterns::ChildrenSpec(Root),
         {.Rows = {ItemRow(u"a"), ItemRow(u"b")},
          .Updates = {{Dml::UpdateType::Added, row(u"c")},
                      {Dml::UpdateType::Changed, row(u"old"), row(u"new")},
                      {Dml::UpdateType::Removed, Por::Share(Composite())},
                      {Dml::UpdateType::Removed, row(u"a")},
                      {Dml::UpdateType::Removed, Por::Share(ItemRow(u"b").At("ID"))}},
          .End = Error(0x99)});

  std::unique_ptr<ItemUpdateSubscription> subscription;
  // Returning true does not cut the first items short here, unlike in ReportChildren: both "a" and
  // "b" must arrive, since a subscriber without "b" could not make sense of its later changes.
  const auto stop = [&](const Item& item) {
    Seen.push_back(IdOf(item.ID));
    return true;
  };
  ASSERT_FALSE(RunToEnd([&](ActionHandler& handler) {
    return Items.SubscribeOnChildren(Root, nullptr, stop, subscription, handler);
  }));
  EXPECT_THAT(Seen, ElementsAre("a", "b"));

  // The refused attempt is given the same subscription pointer on purpose. It must leave the
  // earlier subscription in place, because the updates below are still read through it.
  Tree.Refuse(Root, Error(0x77));
  const auto refused = [&](ActionHandler& handler) {
    return Items.SubscribeOnItem(Root, nullptr, stop, subscription, handler);
  };
  EXPECT_EQ(RunToEnd(refused).GetCode(), 0x77u);

  // One call need not bring all updates, so reading goes on until an error comes. The End error of
  // the reply, 0x99, is what ends this loop.
  Error end;
  while (!end)
    end = RunToEnd([&](auto& handler) { return subscription->ReadUpdates(changes, handler); });
  EXPECT_EQ(end.GetCode(), 0x99u);
  EXPECT_THAT(changes.Log, ElementsAre("+c", "~new", "-a", "-b"));
}

// The consumer asks for more after each item, so a missing second item is the provider's doing and
// not the effect of a stop.
TEST_F(Provider, AnItemIsDeliveredOnlyAsTheOneItemOfItsKey) {
  const ItemKey asked(u"a", "folder");
  const ItemKey root = VirtualRootKey();
  // Refusal is a piece of text to be found in the error. Left empty, it means that the job must
  // succeed, so the second case says that an item that does not exist is no error: nothing is
  // delivered and nothing fails.
  const struct {
    ItemKey Key;
    std::vector<Unit> Rows;
    std::string Delivered;
    std::u16string Refusal;
  } cases[] = {
      {asked, {ItemRow(u"a")}, "a", {}},
      {asked, {}, "", {}},
      {asked,
       {ItemRow(u"a"), ItemRow(u"a")},
       "",
       u"Asked for the item ('a','folder'), the service answered with 2 items: ('a','folder'), "
       u"('a','folder'). Nothing was done."},
      // Another key is refused before the items are counted, whichever comes first.
      {asked,
       {ItemRow(u"a"), ItemRow(u"b")},
       "",
       u"Asked for the item ('a','folder'), the service answered with the item ('b','folder'). "
       u"Nothing was done."},
      {asked, {ItemRow(u"a", u"vm")}, "", u"the item ('a','vm')"},
      // The root of the tree has a key of its own, but is one all the same.
      {root, {ItemRow(u"top")}, "top", {}},
      {root,
       {ItemRow(u"top"), ItemRow(u"top")},
       "",
       u"with 2 items: ('top','folder'), ('top','folder')"},
  };
  for (const auto& [key, rows, delivered, refusal] : cases) {
    // The reply for a key takes the place of the one from the case before, so the rows of
    // successive cases with the same key do not add up.
    Answer(Query::Patterns::ItemSpec(key), {.Rows = rows});
    std::string seen;
    const auto keep = [&](const Item& item) {
      // Ids are run together, so an item delivered twice would read "aa" and fail the comparison.
      seen += IdOf(item.ID);
      return false;
    };
    const Error outcome = RunToEnd(
        [&](ActionHandler& handler) { return Items.ResolveItem(key, nullptr, keep, handler); });
    const std::string name = Common::Utf16ToUtf8(refusal);
    EXPECT_EQ(seen, delivered) << name;
    if (refusal.empty()) {
      EXPECT_FALSE(outcome) << outcome;
    } else {
      EXPECT_EQ(outcome.GetCode(), Code::ItemAnswerContradicted) << name;
      EXPECT_NE(outcome.GetText().find(refusal), std::u16string::npos) << outcome;
    }
  }
}

// The fourth row repeats the key ('a','folder') of the first and ends the list, so "c" is not
// delivered. The second "a" in Seen is the item of type vm, as IdOf gives the local id alone.
TEST_F(Provider, AChildThatComesTwiceEndsTheListOfChildren) {
  // One local id under two types is two items.
  Answer(
      Query::Patterns::ChildrenSpec(Root),
      {.Rows = {ItemRow(u"a"), ItemRow(u"a", u"vm"), ItemRow(u"b"), ItemRow(u"a"), ItemRow(u"c")}});
  const auto keep = [&](const Item& item) {
    Seen.push_back(IdOf(item.ID));
    return false;
  };
  const std::u16string twice =
      u"Asked for the children of the item ('root','mms::root'), the service answered with the "
      u"item ('a','folder') twice. Nothing was done.";

  const Error reported = RunToEnd(
      [&](ActionHandler& handler) { return Items.ReportChildren(Root, nullptr, keep, handler); });
  EXPECT_EQ(reported.GetText(), twice);
  EXPECT_THAT(Seen, ElementsAre("a", "a", "b"));

  Seen.clear();
  const Error read = Items.ReadChildren(Root, nullptr, keep);
  EXPECT_EQ(read.GetCode(), Code::ItemAnswerContradicted);
  EXPECT_EQ(read.GetText(), twice);
  EXPECT_THAT(Seen, ElementsAre("a", "a", "b"));
}

TEST_F(Provider, AChildThatComesTwiceFarBeyondTheFirstChildrenFailsThemOnceTheLastHasCome) {
  // The first 8,192 children are held to one another as they come, the rest once all have come:
  // both ways of reading them are refused, after every child has been handed over.
  constexpr int Children = 8192 + 4096 + 10;
  const Testing::TemporaryFolder runtime;
  // Declared after the folder and so destroyed before it: the variable does not outlive the folder
  // it points to.
  const Testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.Path());
  Array rows;
  for (int number = 1; number <= Children; ++number)
    rows.push_back(ItemRow(u"c" + Common::Widen(std::to_string(number))));
  rows.push_back(ItemRow(u"c8200"));
  rows.push_back(ItemRow(u"last"));
  Answer(Query::Patterns::ChildrenSpec(Root), {.Rows = rows});
  std::size_t handed = 0;
  const auto keep = [&](const Item&) {
    ++handed;
    return false;
  };
  // The late check names the place of the second occurrence and not the key, unlike the text for a
  // twin among the first children.
  const std::u16string twice =
      u"Asked for the children of the item ('root','mms::root'), the service answered with one "
      u"item twice, the second time as child number 12299. Nothing was done.";

  const Error reported = RunToEnd(
      [&](ActionHandler& handler) { return Items.ReportChildren(Root, nullptr, keep, handler); });
  EXPECT_EQ(reported.GetCode(), Code::ItemAnswerContradicted);
  EXPECT_EQ(reported.GetText(), twice);
  // All 12300 rows have been handed over by the time of the error, the twin included. A consumer
  // of a long list therefore must not take its items as confirmed before the reading has ended
  // well.
  EXPECT_EQ(handed, rows.size());

  handed = 0;
  const Error read = Items.ReadChildren(Root, nullptr, keep);
  EXPECT_EQ(read.GetText(), twice);
  EXPECT_EQ(handed, rows.size());
}

// Neighbouring rows differ in shape so that leftovers show: only "a" has a tag in its ID, "c" has
// no Name after two rows with one, and "d" has no attributes between two that have them.
TEST_F(Provider, EachChildReadIsItsOwnWhateverTheConsumerKeeps) {
  // The reading takes each row over the memory of the one before: what a consumer keeps of an
  // earlier child must not change, and nothing of an earlier row may stay in a later one.
  const auto row = [](std::u16string_view id, std::optional<Unit> attributes,
                      std::optional<std::u16string> tag = {}) {
    Unit unit = ItemRow(id);
    if (tag)
      unit.GetProperty("ID").AddProperty(Common::GuidToString(Common::Guid()), *tag);
    if (attributes)
      unit.Set("Attributes", *attributes);
    return unit;
  };
  const Unit rows[] = {
      row(u"a", Composite{{"Name", u"the first of the children"}, {"Size", 1u}}, u"tagged"),
      row(u"b", Composite{{"Name", u"the second child"}, {"Size", 2u}}),
      row(u"c", Composite{{"Size", Array{3u, 4u}}}),
      row(u"d", std::nullopt),
      row(u"e", Composite{{"Name", u"the last child of all"}, {"Size", 5u}}),
  };
  Answer(Query::Patterns::ChildrenSpec(Root),
         {.Rows = std::vector<Unit>(std::begin(rows), std::end(rows))});

  std::vector<Item> kept;
  std::vector<Item> seen;
  // The consumer takes the item as an rvalue and may move from it. The copy for seen has to be
  // made first, as the item is emptied by the move into kept.
  ASSERT_FALSE(Items.ReadChildren(Root, nullptr, [&](Item&& item) {
    seen.push_back(item);
    // Every other child is kept whole, the others are let go of.
    if (seen.size() % 2 == 1)
      kept.push_back(std::move(item));
    return false;
  }));

  ASSERT_EQ(seen.size(), std::size(rows));
  for (std::size_t index = 0; index < std::size(rows); ++index) {
    // Each row is translated afresh on its own, which gives the value to expect without any memory
    // shared with its neighbours.
    const Item expected = Unit2Item(rows[index]);
    EXPECT_EQ(seen[index].ID, expected.ID) << index;
    // Attributes may be null. Wrapping them in an optional compares the contents where both are
    // there, and lets null equal only null.
    EXPECT_EQ(seen[index].Attributes ? std::optional(*seen[index].Attributes) : std::nullopt,
              expected.Attributes ? std::optional(*expected.Attributes) : std::nullopt)
        << index;
  }
  ASSERT_EQ(kept.size(), 3u);
  for (std::size_t index = 0; index < kept.size(); ++index) {
    // Items were kept at sizes 1, 3 and 5, which are rows 0, 2 and 4, hence twice the index.
    const Item expected = Unit2Item(rows[2 * index]);
    EXPECT_EQ(kept[index].ID, expected.ID) << index;
    EXPECT_EQ(kept[index].Attributes ? std::optional(*kept[index].Attributes) : std::nullopt,
              expected.Attributes ? std::optional(*expected.Attributes) : std::nullopt)
        << index;
  }
}

/// Counts the rows of the views that it reads as they come.
class CountingOffice final : public Dml::PostOffice {
public:
  // The wrapped office is held by reference and must outlive this one.
  explicit CountingOffice(Dml::PostOffice& office) : Office(office) {}

  Common::Error ReadStaticView(const Core::EntryPoint& entryPoint, const Dml::ViewSpec& spec,
                               const ItemReader& reader) override {
    return Office.ReadStaticView(entryPoint, spec, [&](const Unit& row) {
      // Counted before the row is passed on, so a row whose reader throws is counted too.
      ++Given;
      reader(row);
    });
  }
  // Views opened as jobs are passed through uncounted; Given tells only of ReadStaticView.
  Async::JobPtr OpenStaticView(const Core::EntryPoint& entryPoint, const Dml::ViewSpec& spec,
                               const std::shared_ptr<Dml::ReportReader>& reader,
                               Async::ActionHandler& handler) override {
    return Office.OpenStaticView(entryPoint, spec, reader, handler);
  }
  Async::JobPtr OpenDynamicView(const Core::EntryPoint& entryPoint, const Dml::ViewSpec& spec,
                                const std::shared_ptr<Dml::ReportReader>& reader,
                                std::unique_ptr<Dml::Subscription>& subscription,
                                Async::ActionHandler& handler) override {
    return Office.OpenDynamicView(entryPoint, spec, reader, subscription, handler);
  }

  std::size_t Given = 0;

private:
  Dml::PostOffice& Office;
};

// Of 1003 rows only four may be read: "a", "b", the second "a" and the row that follows it. The
// twin itself is not handed over, so Seen ends with "b".
TEST_F(Provider, AChildThatComesTwiceEndsTheReadingOfTheViewThere) {
  Array rows{ItemRow(u"a"), ItemRow(u"b"), ItemRow(u"a")};
  for (int more = 0; more < 1000; ++more)
    rows.push_back(ItemRow(u"c" + Common::Widen(std::to_string(more))));
  Answer(Query::Patterns::ChildrenSpec(Root), {.Rows = rows});
  CountingOffice counting(*Office);
  const TranslatingItemProvider items{Session, counting};

  const Error read = items.ReadChildren(Root, nullptr, [&](const Item& item) {
    Seen.push_back(IdOf(item.ID));
    return false;
  });
  EXPECT_EQ(read.GetCode(), Code::ItemAnswerContradicted);
  EXPECT_THAT(Seen, ElementsAre("a", "b"));
  // The twin is held to its key when the row after it comes, and nothing after that is read.
  EXPECT_EQ(counting.Given, 4u);
}

// The third row names the root and another server as its parents but not the asked one, which ends
// the list. "db" would be a proper child, yet comes too late to be delivered.
TEST_F(Provider, AChildThatItsRecordPlacesUnderAnotherParentEndsTheListOfChildren) {
  // The record of another item in a child's place: it names its own parent, not the one asked.
  const auto under = [](std::u16string_view id, std::vector<ItemKey> parents) {
    Unit row = ItemRow(id, u"vm");
    Array keys;
    for (const ItemKey& parent : parents)
      keys.push_back(Composite{{"ItemType", Common::Widen(parent.GetItemType())},
                               {"LocalID", parent.GetLocalID()}});
    row.Set("Parents", std::move(keys));
    return row;
  };
  const ItemKey server(u"esx2", "mms::vm::server");
  const ItemKey other(u"esx1", "mms::vm::server");
  // A record that names no parent, or the one asked among others, is a child all the same.
  Answer(Query::Patterns::ChildrenSpec(server),
         {.Rows = {ItemRow(u"mail", u"vm"), under(u"replica", {Root, server}),
                   under(u"web", {Root, other}), under(u"db", {server})}});
  const auto keep = [&](const Item& item) {
    Seen.push_back(IdOf(item.ID));
    return false;
  };
  // The text lists every parent that the record names, in the record's order, so that a reader can
  // tell where the item really belongs.
  const std::u16string refusal =
      u"Asked for the children of the item ('esx2','mms::vm::server'), the service answered with "
      u"the item ('web','vm') 'web', which it places under ('root','mms::root'), "
      u"('esx1','mms::vm::server'). Nothing was done.";

  const Error reported = RunToEnd(
      [&](ActionHandler& handler) { return Items.ReportChildren(server, nullptr, keep, handler); });
  EXPECT_EQ(reported.GetCode(), Code::ItemAnswerContradicted);
  EXPECT_EQ(reported.GetText(), refusal);
  EXPECT_THAT(Seen, ElementsAre("mail", "replica"));

  Seen.clear();
  const Error read = Items.ReadChildren(server, nullptr, keep);
  EXPECT_EQ(read.GetText(), refusal);
  EXPECT_THAT(Seen, ElementsAre("mail", "replica"));
}

// Two rows carry the ID "disk", and only the second has ParentTypes. Finding "host" shows that the
// later row replaced the earlier.
TEST_F(Provider, AHierarchyTakesTheLastTypeOfEachName) {
  Answer(MakeItemTypeSpec(),
         {.Rows = {Composite{{"ID", u"disk"}},
                   Composite{{"ID", u"disk"}, {"ParentTypes", Array{u"host"}}}}});

  const Hierarchy hierarchy = Create();
  EXPECT_EQ(hierarchy.GetRootKey(), Root);
  EXPECT_THAT(hierarchy.FindType("disk")->ParentTypes, ElementsAre("host"));
  // Type names are told apart by case, and an unknown name gives null, which callers have to
  // check.
  EXPECT_EQ(hierarchy.FindType("Disk"), nullptr);
  EXPECT_EQ(Model.GetSpecs().at(0).Options->Get<Common::Guid>("BrowsingSession"), Session);
}

// One type whose ID is a number spoils the whole hierarchy, although "disk" after it is good. The
// cause is kept as the nested error.
TEST_F(Provider, ThereIsNoHierarchyWithABadTypeOrWithoutOneGoodRoot) {
  Answer(MakeItemTypeSpec(), {.Rows = {Composite{{"ID", 7u}}, Composite{{"ID", u"disk"}}}});
  const Error badType = Testing::ErrorOf([&] { Create(); });
  EXPECT_EQ(badType.GetCode(), 0xFC0001u);
  EXPECT_EQ(badType.GetNested().GetCode(), 0x14B000Bu);

  // The bad type stays laid down from here on, so the errors of the root expected below have to
  // win over it. An error item, an unreadable row and no row at all each have their own code.
  Unit errorItem = ItemRow(u"root");
  errorItem.Set("Attributes.ErrorItemInfo", Error(0x77));
  Answer(VirtualRootSpec(), {.Rows = {errorItem}});
  EXPECT_ERROR(0x14B002C, Create());
  Answer(VirtualRootSpec(), {.Rows = {Composite()}});
  EXPECT_ERROR(0x14B000B, Create());
  Answer(VirtualRootSpec(), {});
  EXPECT_ERROR(0x14B0017, Create());

  // A tree has one root, and twins are two.
  for (const auto& second : {u"second", u"first"}) {
    // In the second round both rows have the same key. They still count as two, so the list must
    // not be reduced to distinct keys before it is counted.
    Answer(VirtualRootSpec(), {.Rows = {ItemRow(u"first"), ItemRow(second)}});
    const Error twoRoots = Testing::ErrorOf([&] { Create(); });
    EXPECT_EQ(twoRoots.GetCode(), Code::ItemAnswerContradicted);
    EXPECT_EQ(twoRoots.GetText(),
              u"Asked for the root of its tree, the service answered with 2 items: "
              u"('first','folder'), ('" +
                  std::u16string(second) + u"','folder'). Nothing was done.");
  }
}

// The "aa" before the first special character stays as it is. From there on a pair stands for one
// character: "##" gives "#", "bb" gives "b" and "{{{{" gives "{{", while the single "c" at the end
// is kept.
TEST(ItemText, IsEscapedFromTheFirstSpecialCharacterOn) {
  std::string text = "aa##bb{{{{c";
  UnescapeItemText(text);
  EXPECT_EQ(text, "aa#b{{c");
  // The result is a position in the escaped text: "a#b" is found at 4, where its escaped form
  // begins.
  EXPECT_EQ(FindEscapedItemText("#a#b#a##bb", "a#b"), 4u);
  EXPECT_EQ(FindEscapedItemText("ab#ab", "ab"), 2u);
}

}  // namespace
}  // namespace Gtob::Gxt
