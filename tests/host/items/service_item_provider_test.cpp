/*
 * Runs the queries of a ServiceItemProvider against a fake service whose item tree the tests fill,
 * over a post office connected to that service. A test adds items to the tree, asks through the
 * fixture's Ask or through the provider itself, and compares the names delivered and their order.
 * Ask keeps the returned error in the fixture, so a test looks at it before it asks again.
 * Failures are made on purpose: an error item among the children, a refused query, a connection
 * dropped at a chosen frame, or a consumer that throws.
 */
#include "host/items/service_item_provider.h"

#include <thread>
#include <type_traits>

#include <gmock/gmock.h>

#include "base/common/number_text.h"
#include "data/por/dump.h"
#include "data/schema/unit_conversion.h"
#include "domains/data_management/item_attributes.h"
#include "domains/data_management/item_keys.h"
#include "remoting/async_service/threaded_service.h"
#include "remoting/dml/client/remote_post_office.h"
#include "requests/wire/errors.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/items/standard_items.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace Host {
namespace {

using namespace Fake;
using Common::Error;
using Gtob::Gxt::Item;
using Gtob::Gxt::ItemKey;
using Por::Composite;
using testing::ElementsAre;
using testing::IsEmpty;

/// What a line that keeps nothing back shows of each text asked.
template <typename Texts>
CommandLine::ItemProvider::ShowAsked ShownAsIs(const Texts& texts) {
  // The texts are captured by value, because some callers pass a temporary list that is gone
  // before the returned function is called.
  return [texts](std::size_t index) {
    // Only a TypedText has Typed(); choosing at compile time lets the same template take plain
    // strings, for which that branch would not compile.
    if constexpr (std::is_same_v<typename Texts::value_type, Common::TypedText>)
      return Common::ShownValue(texts.at(index).Typed());
    else
      return Common::ShownValue(texts.at(index));
  };
}

class HostItems : public testing::Test {
protected:
  // Type 1 unless told otherwise, so that a test can tell archives apart by a filter on the type.
  ItemKey AddNamedArchive(const std::u16string& name, std::uint32_t type = 1) {
    return AddArchive(Tree, Vault, {.Type = type, .Settings = {.Name = name}});
  }

  /// The names of what the query delivers, and then "!" if it fails.
  template <class... Parameters, class... Arguments>
  std::vector<std::string> Ask(Error (ServiceItemProvider::*query)(Parameters...),
                               const Arguments&... arguments) {
    std::vector<std::string> names;
    // The context and the consumer are appended to the arguments, so a query fits here only if it
    // takes these two last. The consumer returns false to be given the next item; true would end
    // the listing at the first.
    Outcome = (Items.*query)(arguments..., Context, [&](const Item& item) {
      names.push_back(Common::Utf16ToUtf8(item.DisplayedName));
      return false;
    });
    // The mark comes after the names, so a query that delivers something and then fails shows
    // both, as in "nightly", "!".
    if (Outcome)
      names.push_back("!");
    return names;
  }

  // Members are built from the top down and destroyed from the bottom up: the tree needs the
  // model, the model needs the service, and the jobs outlive everything declared below them.
  const Async::ThreadedService Jobs;
  Testing::ReachableService Service;
  DataModel Model{Service};
  ItemTree Tree{Model};
  const ItemKey Vault = AddVault(Tree, u"/srv/vault");

  const std::unique_ptr<Dml::PostOffice> Office =
      Dml::Client::CreateRemotePostOffice(Service.Connect());
  const Common::Guid Session = Common::CreateGuid();
  ServiceItemProvider Items{Session, [this]() -> Dml::PostOffice& { return *Office; }};
  // Empty until a test sets it; from then on each Ask sends it along.
  Por::SharedUnit Context;
  Error Outcome;
};

constexpr auto Browse = &ServiceItemProvider::BrowseChildren;
constexpr auto Read = &ServiceItemProvider::ReadChildren;
constexpr auto ByName = &ServiceItemProvider::FindChildrenByName;
constexpr auto ByKey = &ServiceItemProvider::ResolveItem;
constexpr auto ByType = &ServiceItemProvider::DeliverItemsByType;
constexpr auto ByNames = &ServiceItemProvider::ResolveItems;
using Names = std::vector<std::u16string>;

TEST_F(HostItems, FindsItemsByKeyByParentAndByName) {
  AddNamedArchive(u"weekly", 2);
  const ItemKey slice = AddSlice(Tree, AddNamedArchive(u"nightly"), u"B1");
  AddSliceFile(Tree, slice, u"/etc/fstab", 512, 7);
  const std::u16string uri = u"/srv/vault#arl:/vault/machine/nightly/B1";

  EXPECT_THAT(Ask(Browse, Vault), ElementsAre("weekly", "nightly"));
  EXPECT_THAT(Ask(ByName, Vault, u"nightly"), ElementsAre("nightly"));
  // An empty name matches no child; it does not stand for all of them.
  EXPECT_THAT(Ask(ByName, Vault, u""), IsEmpty());
  EXPECT_THAT(Ask(ByKey, DMS::MakeSliceItemKey(uri)), ElementsAre("B1"));
  EXPECT_THAT(Ask(ByKey, DMS::MakeSliceItemKey(u"other")), IsEmpty());
  EXPECT_THAT(Ask(ByKey, Gtob::Gxt::VirtualRootKey()), ElementsAre("root"));
  // Only /etc/fstab was added, yet its folder can be browsed by a key made of the backup's URI and
  // the folder's path.
  EXPECT_THAT(Ask(Browse, DMS::MakeSliceFileItemKey(uri, u"/etc")), ElementsAre("fstab"));
  // One query for each of the seven calls of Ask above, the one with the empty name included.
  EXPECT_EQ(Tree.GetQueries().size(), 7u) << "none of these needs the root or the types";

  // Only "weekly" was added with type 2; "nightly" has the default type 1 and drops out.
  Context = Por::Share(Composite{{"ArchiveTypeTag", Por::Array{2u}}});
  EXPECT_THAT(Ask(Browse, Vault), ElementsAre("weekly"));
  // The caller's context held nothing but the type filter: the provider adds its session to what
  // it sends.
  EXPECT_EQ(Tree.GetQueries().back().Context.Get<Common::Guid>("BrowsingSession"), Session);
}

TEST_F(HostItems, ResolvesNamesAndTellsWhichFoundNothing) {
  AddFile(Tree, u"/etc");
  AddFile(Tree, u"/home/ann");
  AddVirtualMachine(Tree, u"4711", u"web");

  std::vector<ItemKey> keys;
  std::vector<std::size_t> unresolved;
  const auto keep = [&](const Item& item) {
    keys.push_back(item.ID);
    // Returning true does not end the resolution as a whole: the item of the later path "/etc" is
    // still delivered.
    return true;
  };
  const std::vector<Common::TypedText> asked = {u"/none", u"/home/ann", u"/ETC", u"/etc"};
  EXPECT_FALSE(Items.ResolvePaths(asked, ShownAsIs(asked), u"file", nullptr, keep, unresolved));
  EXPECT_THAT(keys, ElementsAre(ItemKey(u"/home/ann", "mms::file"), ItemKey(u"/etc", "mms::file")));
  // These are positions in the list asked: 0 is "/none", and 2 is "/ETC", which does not match
  // "/etc" because letter case counts.
  EXPECT_EQ(unresolved, (std::vector<std::size_t>{0, 2}));

  const Names names{u"web", u"db", u"4711"};
  // The machine is found by its name and again by its key 4711, and is delivered for both. "db"
  // finds nothing, which is no failure here, so no "!" follows.
  EXPECT_THAT(Ask(ByNames, names, ShownAsIs(names), u"vm"), ElementsAre("web", "web"));
  EXPECT_EQ(std::ranges::count(Tree.GetQueries(), ItemQuery::Kind::Types, &ItemQuery::Wants), 1);
}

TEST_F(HostItems, FiveThousandChildrenAreAllListedAndDoNotDeepenTheStack) {
  constexpr std::size_t Count = 5000;
  for (std::size_t i = 0; i < Count; ++i) {
    const std::u16string name = Common::ToDecimalText(i);
    Tree.Add(Vault, {name, DMS::ArchiveItemType}, name);
  }
  // The only backup lies in the last archive, so a search by type cannot meet it before it has
  // passed the others.
  AddSlice(Tree, {u"4999", DMS::ArchiveItemType}, u"B1");

  const auto archives = Ask(Browse, Vault);
  ASSERT_EQ(archives.size(), Count);
  EXPECT_EQ(archives.back(), "4999");

  // After the drop, the view of each remaining archive ends inside the call that opens it.
  Service.MisbehaveAtFrame(Service.CountFrames() + 10, Fault::Drop);
  // Were each failed view to start the next from inside its own ending, thousands of calls would
  // pile up on the stack.
  EXPECT_THAT(Ask(ByType, "dms:slice"), ElementsAre("!"));
  EXPECT_EQ(Outcome.GetCode(), Ipc::Code::ConnectionLost) << Outcome;
}

TEST_F(HostItems, ConsumersRunOnTheCallersThreadAndMayBrowseStopOrThrow) {
  AddSlice(Tree, AddNamedArchive(u"nightly"), u"B1");
  AddNamedArchive(u"weekly");

  int calls = 0;
  const auto browseOnce = [&, caller = std::this_thread::get_id()](const Item& archive) {
    ++calls;
    EXPECT_EQ(std::this_thread::get_id(), caller);
    EXPECT_EQ(DMS::GetArchiveInfo(archive).Settings.Name, u"nightly");
    // A query made from inside a consumer must finish while the outer one is still under way. It
    // overwrites Outcome, so the outer calls are checked by what they return.
    EXPECT_THAT(Ask(Browse, archive.ID), ElementsAre("B1"));
    return true;
  };
  EXPECT_FALSE(Items.BrowseChildren(Vault, nullptr, browseOnce));
  EXPECT_FALSE(Items.DeliverItemsByType("dms:archive", nullptr, browseOnce));
  // One call for each of the two queries: true stopped both before "weekly".
  EXPECT_EQ(calls, 2);

  const auto refuse = [](const Item&) -> bool { throw Error(0x77); };
  // What the consumer throws comes out with its own code, not wrapped in another error.
  EXPECT_ERROR(0x77, Items.BrowseChildren(Vault, nullptr, refuse));
  EXPECT_ERROR(0x77, Items.DeliverItemsByType("dms:archive", nullptr, refuse));
}

TEST_F(HostItems, ReadsChildrenAsTheyComeUntilStoppedAndLetsWhatTheConsumerThrowsOut) {
  AddNamedArchive(u"nightly");
  AddNamedArchive(u"weekly");
  EXPECT_THAT(Ask(Read, Vault), ElementsAre("nightly", "weekly"));

  int calls = 0;
  const auto first = [&, caller = std::this_thread::get_id()](const Item&) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    return ++calls > 0;
  };
  EXPECT_FALSE(Items.ReadChildren(Vault, nullptr, first));
  EXPECT_EQ(calls, 1);
  EXPECT_ERROR(0x77,
               Items.ReadChildren(Vault, nullptr, [](const Item&) -> bool { throw Error(0x77); }));

  // The error item stands between "weekly" and "monthly": reading delivers what comes before it
  // and ends there, with the item's error nested in the outcome.
  Tree.AddError(Vault, Error(0x40011));
  AddNamedArchive(u"monthly");
  EXPECT_THAT(Ask(Read, Vault), ElementsAre("nightly", "weekly", "!"));
  EXPECT_EQ(Outcome.GetNested().GetCode(), 0x40011u);
  // A refusal concerns the whole query: no child is delivered, and its code is that of the outcome
  // itself, not of a nested error.
  Tree.Refuse(Vault, Error(0x40012));
  EXPECT_THAT(Ask(Read, Vault), ElementsAre("!"));
  EXPECT_EQ(Outcome.GetCode(), 0x40012u);
}

TEST_F(HostItems, ReturnsFailuresAndErrorItems) {
  AddNamedArchive(u"nightly");
  Tree.AddError(Vault, Error(0x40011));
  AddNamedArchive(u"weekly");
  EXPECT_THAT(Ask(Browse, Vault), ElementsAre("nightly", "!"));
  EXPECT_EQ(Outcome.GetCode(), 0x14B002Cu);
  EXPECT_EQ(Outcome.GetNested().GetCode(), 0x40011u);

  EXPECT_THAT(Ask(ByType, "unheard of"), ElementsAre("!"));
  EXPECT_EQ(Outcome.GetText(), u"Cannot find GXT item type 'unheard of'.");

  Tree.Refuse(Vault, Error(0x40012));
  EXPECT_THAT(Ask(Browse, Vault), ElementsAre("!"));
  EXPECT_EQ(Outcome.GetCode(), 0x40012u);

  // An error thrown while the post office is fetched is returned, unlike one thrown by a consumer.
  // The empty consumers are not reached.
  ServiceItemProvider unconnected(Session, []() -> Dml::PostOffice& { throw Error(0x55); });
  EXPECT_EQ(unconnected.ResolveItem(Vault, nullptr, {}).GetCode(), 0x55u);
  EXPECT_EQ(
      unconnected.ResolveItems({u"web"}, ShownAsIs(Names{u"web"}), u"vm", nullptr, {}).GetCode(),
      0x55u);
}

// An archive or a backup whose attributes name another by the URI that is its own is no answer,
// however a command comes to it; one that leaves the URI empty is taken by its key.
TEST_F(HostItems, HoldsAnArchiveOrBackupToTheUriOfItsKeyWhereverItIsDelivered) {
  const std::u16string weekly = u"/srv/vault#arl:/vault/machine/weekly";
  const std::u16string nightly = u"/srv/vault#arl:/vault/machine/nightly";
  AddNamedArchive(u"weekly");
  // The key says "nightly" while the attributes name "weekly", an archive that does exist in the
  // same vault.
  const ItemKey archive = Tree.Add(
      Vault, {nightly, DMS::ArchiveItemType}, u"nightly",
      Por::Serialization::SerializeToUnit(ArchiveManagement::ArchiveInfo{.ArchiveUri = weekly}));
  const std::string named = "The service shows the archive " + Common::Utf16ToUtf8(nightly) +
                            " and describes it as " + Common::Utf16ToUtf8(weekly) +
                            ": it contradicts itself, and the item is not taken.";
  const auto refused = [&](const std::vector<std::string>& delivered, const std::string& text) {
    // Only the last entry is compared, since the sound archive "weekly" may be delivered before
    // the refusal.
    EXPECT_EQ(delivered.back(), "!");
    EXPECT_EQ(Outcome.GetCode(), 0x14B002Du);
    EXPECT_EQ(Common::Utf16ToUtf8(Outcome.GetText()), text);
  };
  refused(Ask(Browse, Vault), named);
  refused(Ask(Read, Vault), named);
  refused(Ask(ByName, Vault, u"nightly"), named);
  refused(Ask(ByKey, archive), named);

  // Its backup B2 says that it is B1; the letter case counts.
  const std::u16string b2 = nightly + u"/B2";
  // The key ends in "/B2" and the attributes in "/b2", so a comparison that ignored case would let
  // this backup pass.
  Tree.Add(archive, DMS::MakeSliceItemKey(b2), u"B2",
           Por::Serialization::SerializeToUnit(
               ArchiveManagement::SliceInfo{.SliceUri = nightly + u"/b2"}));
  refused(Ask(Browse, archive), "The service shows the backup " + Common::Utf16ToUtf8(b2) +
                                    " and describes it as " + Common::Utf16ToUtf8(nightly) +
                                    "/b2: it contradicts itself, and the item is not taken.");

  // An empty URI contradicts nothing, so this archive is delivered, and its backups can be browsed
  // as usual.
  const ItemKey blank = Tree.Add(
      Vault, {nightly + u"-2", DMS::ArchiveItemType}, u"blank",
      Por::Serialization::SerializeToUnit(ArchiveManagement::ArchiveInfo{.ArchiveUri = u""}));
  AddSlice(Tree, blank, u"B1");
  EXPECT_THAT(Ask(ByKey, blank), ElementsAre("blank"));
  EXPECT_THAT(Ask(Browse, blank), ElementsAre("B1"));
}

TEST_F(HostItems, AConnectionThatDropsAtAnyPointIsNeverTakenForNothingFound) {
  AddVirtualMachine(Tree, u"4711", u"web");
  // Each pass drops the connection one frame later than the last, until a pass ends before its
  // drop comes.
  for (std::size_t frame = 0;; ++frame) {
    // A new connection for each pass, as the one before was dropped. The service goes on counting
    // its frames, so the drop is set relative to the count so far.
    const auto office = Dml::Client::CreateRemotePostOffice(Service.Connect());
    ServiceItemProvider items(Session, [&]() -> Dml::PostOffice& { return *office; });
    Service.MisbehaveAtFrame(Service.CountFrames() + frame, Fault::Drop);

    std::vector<Item> found;
    const Error outcome = items.ResolveItems({u"web"}, ShownAsIs(Names{u"web"}), u"vm", nullptr,
                                             ItemCollector(found));
    if (!outcome) {
      EXPECT_EQ(found.size(), 1u);
      // Drops at frames 0 to 3 each made the query fail, so 4 is the first that comes too late to
      // matter.
      EXPECT_EQ(frame, 4u) << "root, types, root again, its children";
      break;
    }
    // An assertion that leaves the test, because the loop has no bound of its own and another
    // lasting error would keep it running.
    ASSERT_EQ(outcome.GetCode(), Ipc::Code::ConnectionLost) << outcome;
  }
}

}  // namespace
}  // namespace Host
