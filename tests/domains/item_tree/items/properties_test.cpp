#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "data/por/errors.h"
#include "domains/item_tree/items/provider_context.h"
#include "domains/item_tree/items/resolution_properties.h"
#include "tests/support/errors.h"

namespace Gtob::Human {
namespace {

using Por::Array;
using Por::Composite;
using testing::ElementsAre;
using testing::IsEmpty;

Gxt::Item ItemWith(Por::Name name, Por::Unit value) {
  return {.Attributes = Por::Share(Composite{{std::string(name), std::move(value)}})};
}

TEST(ResolutionProperties, AreReadFromATypesExtensions) {
  const Gxt::ItemType type{
      .Extensions = Por::Share(Composite{
          {"ResolveExpert", true},
          {"HumanMatchByDisplayName", false},
          {"AlternativeNames", Array{u"vm", u"machine"}},
          {"ResolveRoots", Array{u"é"}},
          {"ResolveShadowLayer", Array{u"folder"}},
          {"HumanPathRefs", Array{u"ref"}},
          {"FixedResolveRoots", Array{Composite{{"LocalID", u"."}, {"ItemType", u"root"}}}}})};

  EXPECT_TRUE(IsResolveExpert(type));
  EXPECT_FALSE(ReadHumanMatchByDisplayName(type.Extensions, true));
  EXPECT_THAT(GetTypeAlternativeNames(type), ElementsAre(u"vm", u"machine"));
  EXPECT_THAT(GetResolveRoots(type), ElementsAre("é"));
  EXPECT_THAT(GetResolveShadowLayer(type), ElementsAre("folder"));
  EXPECT_THAT(GetHumanPathRefs(type), ElementsAre(u"ref"));
  EXPECT_THAT(GetFixedResolveRoots(type), ElementsAre(Gxt::ItemKey(u".", "root")));
}

TEST(ResolutionProperties, FallBackWhenMissingOrOfAnotherKind) {
  EXPECT_FALSE(IsResolveExpert({.Extensions = Por::Share(Composite{{"ResolveExpert", 1}})}));
  EXPECT_TRUE(ReadHumanMatchByDisplayName(nullptr, true));
  EXPECT_THAT(GetItemAlternativeNames({}), IsEmpty());
  EXPECT_THAT(GetItemAlternativeNames(ItemWith("AlternativeNames", Array{u"a", 1})), IsEmpty());

  EXPECT_EQ(ReadCaseSensitiveResolveFlag({}), std::nullopt);
  EXPECT_EQ(ReadCaseSensitiveResolveFlag(ItemWith("CaseSensitiveResolveFlag", false)), false);

  EXPECT_TRUE(IsNegativeRouteType(ItemWith("HumanRouteType", -1)));
  EXPECT_FALSE(IsNegativeRouteType(ItemWith("HumanRouteType", 0xFFFFFFFFu)));
  EXPECT_FALSE(IsNegativeRouteType({}));
}

TEST(ResolutionProperties, ABadFixedRootFailsInsteadOfMeaningTheRealRoot) {
  EXPECT_EQ(ReadFixedHumanRoot(nullptr), std::nullopt);
  EXPECT_ERROR(
      Por::Code::PropertyNotFound,
      ReadFixedHumanRoot(Por::Share(Composite{{"FixedHumanRoot", Composite{{"ItemType", u"t"}}}})));
}

TEST(ProviderContext, AViewParameterIsSetInACopyOfTheOptions) {
  const Por::Unit before = Composite{{"TreeProjection", u"old"}, {"StopOnError", true}};
  const Dml::ViewSpec view{.Options = Por::Share(before)};

  EXPECT_EQ(*Gxt::Query::Patterns::WithTreeProjection(view, "new").Options,
            Por::Unit(Composite{{"TreeProjection", u"new"}, {"StopOnError", true}}));
  EXPECT_EQ(*view.Options, before);
}

}  // namespace
}  // namespace Gtob::Human
