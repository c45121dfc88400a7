#include "domains/item_tree/common/items_by_type.h"
#include "domains/item_tree/items/error_codes.h"
#include "interfaces/dml_view.h"
#include "remoting/async/error.h"
#include "remoting/async/waiting_handler.h"
#include "tests/domains/item_tree/hierarchy/tree_test.h"

namespace Gtob::Gxt {
namespace {

using Common::Error;
using testing::ElementsAre;
using testing::IsEmpty;

class Walk : public TreeTest {
protected:
  Walk() {
    Add(Inner, "vm", u"vm1");
    Add(Left, "vm", u"vm2");
    Add(Right, "vm", u"vm3");
    Add(Add(Root, "vault", u"vault"), "archive", u"archive");
  }

  std::vector<std::string> Find(std::string_view type, std::u16string_view last = {}) {
    std::vector<std::string> found;
    Outcome = FindItemsByTypeSync(Create(*Through), type, nullptr, [&](const Item& item) {
      found.push_back(IdOf(item.ID));
      return item.DisplayedName == last;
    });
    return found;
  }

  const ItemKey Left = Add(Root, "folder", u"left");
  const ItemKey Right = Add(Root, "folder", u"right");
  const ItemKey Inner = Add(Left, "folder", u"inner");
  Error Outcome;
  Dml::PostOffice* Through = Office.get();
};

/// Whether the answer of a view comes after the request for it has returned, as it mostly does
/// over a connection, or before, as it sometimes does when the answer outruns the thread that
/// asked: a failure then comes wrapped in the description of the job that asked.
enum class Answered { Later, AtOnce };

class WalkWhenAnswered : public Walk, public testing::WithParamInterface<Answered> {
protected:
  WalkWhenAnswered() {
    if (GetParam() == Answered::AtOnce)
      Through = &AtOnce;
  }

  AnsweringAtOnce AtOnce{*Office};
};

TEST_F(Walk, GoesDepthFirstThroughTheTypesThatCanHoldTheWantedOne) {
  EXPECT_THAT(Find("vm"), ElementsAre("vm2", "vm1", "vm3"));
  EXPECT_FALSE(Outcome);
  EXPECT_THAT(GetListedParents(), ElementsAre("root", "left", "inner", "right"));

  EXPECT_THAT(Find("folder"), ElementsAre("left", "right", "inner"));
}

TEST_F(Walk, AsksForNothingMoreAfterAStop) {
  EXPECT_THAT(Find("vm", u"vm2"), ElementsAre("vm2"));
  EXPECT_FALSE(Outcome);
  EXPECT_THAT(GetListedParents(), ElementsAre("root", "left"));
}

TEST_F(Walk, GoesOnAfterAFailureAndEndsWithTheFirst) {
  Tree.Refuse(Inner, Error(0x71));
  Tree.Refuse(Add(Root, "folder", u"last"), Error(0x72));
  EXPECT_THAT(Find("vm"), ElementsAre("vm2", "vm3"));
  EXPECT_EQ(Outcome.GetCode(), 0x71u);
}

TEST_P(WalkWhenAnswered, EndsAtOnceWhereTheServiceContradictsItself) {
  // The root that the service gave, and then has not.
  Answer(Query::Patterns::ItemSpec(Root), {});
  EXPECT_THAT(Find("vm"), IsEmpty());
  EXPECT_EQ(Outcome.GetCode(), 0x14B000Fu);
  EXPECT_EQ(Outcome.GetText(), u"Error has occurred while resolving a GXT item.");
  EXPECT_EQ(Outcome.GetNested().GetCode(), Code::ItemAnswerContradicted);
  EXPECT_EQ(Outcome.GetNested().GetText(),
            u"The service answered with the item ('root','mms::root') as the root of its tree, and "
            u"then with no item for that key.");

  // Twin roots, and a child twice: nothing further is asked, below or beside.
  Answer(Query::Patterns::ItemSpec(Root),
         {.Rows = {ItemRow(u"root", u"mms::root"), ItemRow(u"root", u"mms::root")}});
  EXPECT_THAT(Find("vm"), IsEmpty());
  EXPECT_EQ(Outcome.GetCode(), Code::ItemAnswerContradicted);
  EXPECT_THAT(GetListedParents(), IsEmpty());

  Answer(Query::Patterns::ItemSpec(Root), {.Rows = {ItemRow(u"root", u"mms::root")}});
  Answer(Query::Patterns::ChildrenSpec(Left), {.Rows = {ItemRow(u"inner"), ItemRow(u"inner")}});
  EXPECT_THAT(Find("vm"), IsEmpty());
  EXPECT_NE(Outcome.GetText().find(u"the item ('inner','folder') twice"), std::u16string::npos)
      << Outcome;
  // Neither "right" after "left", nor anything below "left".
  EXPECT_THAT(GetListedParents(), ElementsAre("root"));
}

INSTANTIATE_TEST_SUITE_P(, WalkWhenAnswered, testing::Values(Answered::Later, Answered::AtOnce),
                         [](const testing::TestParamInfo<Answered>& info) {
                           return info.param == Answered::AtOnce ? "AtOnce" : "Later";
                         });

TEST_F(Walk, FailsOnACycleButNotOnAnItemWithTwoParents) {
  Add(Right, "folder", u"inner");
  EXPECT_THAT(Find("vm"), ElementsAre("vm2", "vm1", "vm3", "vm1"));
  EXPECT_FALSE(Outcome);

  Add(Inner, "folder", u"left");
  Find("vm");
  EXPECT_EQ(Outcome.GetCode(), 0x14B000Fu);
  EXPECT_EQ(Outcome.GetText(), u"GXT: The item '('left','folder')' is listed below itself.");
}

TEST_F(Walk, ACancelEndsItRatherThanOnlyTheViewThatIsOpen) {
  const auto& open = Dml::ViewManagement::ViewManager::OpenStaticView;
  const Hierarchy hierarchy = Create();
  const auto holdTheNextView = [&](const Item&) {
    Service.Hold(open);
    return false;
  };

  Async::WaitingHandler handler;
  const auto job = FindItemsByType(hierarchy, "vm", nullptr, holdTheNextView, handler);
  Service.AwaitCalls(open, 6);  // Two for the hierarchy, the root, and three lists of children.
  job->Cancel();

  EXPECT_TRUE(Async::IsCanceled(handler.Wait()));
  EXPECT_EQ(Service.GetCalls(open).size(), 6u);
}

}  // namespace
}  // namespace Gtob::Gxt
