/*
 * Builds view specs and a request with an access token, and compares the units that come out. The
 * helpers return a changed copy, so the tests also look at the value that was passed in, to see
 * that it kept its old state.
 */
#include "remoting/dml/view_spec.h"

#include <gtest/gtest.h>

#include "data/por/dump.h"
#include "remoting/dml/access_token.h"

namespace Dml {
namespace {

using Por::Array;
using Por::Composite;
using Por::Unit;

Unit Ascending(Unit placeholder) {
  return std::move(placeholder).AddTrait("Ascending ");
}

TEST(ViewSpec, GathersOptionsOnCopiesThatShareThePattern) {
  const ViewSpec bare = MakeTypeViewSpec(u"Tape");
  const ViewSpec first = WithOptions(
      bare, Por::Share(Composite{{"FullObjectNotifications", false}, {"LimitOptions", 5u}}));
  // Asking for full notifications turns the stored false into true, while the default limit of 9
  // gives way to the 5 already set.
  const ViewSpec second = WithDefaultLimit(WithFullObjectNotifications(first), 9);

  EXPECT_EQ(*bare.Pattern, Unit(Composite()).AddTrait("Is", u"Tape"));
  EXPECT_EQ(bare.Options, nullptr);
  // Compares the pointers, not the units behind them.
  EXPECT_EQ(second.Pattern, bare.Pattern);
  EXPECT_FALSE(first.Options->Get<bool>("FullObjectNotifications"));
  EXPECT_EQ(*second.Options,
            Unit(Composite{{"FullObjectNotifications", true}, {"LimitOptions", 5u}}));
}

TEST(ViewSpec, KeepsSortKeysInOrderAndIgnoresThoseThatNameNoField) {
  ViewSpec spec;
  // Only the first, sixth and last keys get in. A nested key is followed down to its one innermost
  // value, which takes the trait; two fields side by side are no key.
  for (const Unit& key :
       Array{Composite{{"Name", u""}}, Array{1u}, Composite(), Composite{{"A", 0u}, {"B", 0u}},
             Composite{{"List", Array()}}, Composite{{"Slot", Composite{{"Number", 0u}}}}, 7u})
    spec = WithAscendingSort(spec, key);

  EXPECT_EQ(spec.Options->At("SortingOptions"),
            Unit(Array{Composite{{"Name", Ascending(u"")}},
                       Composite{{"Slot", Composite{{"Number", Ascending(0u)}}}}, Ascending(7u)}));
}

TEST(AccessToken, JoinsACopyOfTheRequest) {
  const Unit request = Composite{{"Depth", 1u}};

  const Unit sent = Client::CreateRequestWithAccessToken(request, {u"al", u"pä"});

  EXPECT_FALSE(request.Has("AccessToken"));
  EXPECT_EQ(sent.Get<std::uint32_t>("Depth"), 1u);
  EXPECT_EQ(sent.Get<std::u16string>("AccessToken.UserName"), u"al");
  EXPECT_EQ(sent.Get<std::u16string>("AccessToken.Password"), u"pä");
  EXPECT_TRUE(sent.At("AccessToken").HasTraitWithValue("Is", u"AccessManagement::Logon"));
}

}  // namespace
}  // namespace Dml
