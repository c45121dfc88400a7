/*
 * Covers the ways to reach a unit inside a tree by a textual path: free functions, methods of
 * Unit, DataAccessor, ConstUnit and UnitHandle. A dot leads to a property or an element and a
 * caret to a trait; names holding these characters are escaped. The ways differ mainly in how they
 * treat a missing step or a wrong kind, which may give null, a fallback or an error naming the
 * place.
 */
#include "data/por/path.h"

#include "data/por/const_unit.h"
#include "data/por/data_accessor.h"
#include "data/por/unit_handle.h"
#include "tests/data/por/test_units.h"

namespace Por {
namespace {

using namespace Util;
using Texts = std::vector<std::string>;

// Property Is and trait Is stand on the same unit to show which one a path picks. Two names
// contain separators, and the map mixes a number, an entry without second and a complete one.
Unit Sample() {
  return Composite{
      {"a", With(Composite{{"Is", 1}}, "Is", u"T")},
      {"a.b^c", 2},
      {"a..b", 3},
      {"items", Array{4, 5, 6}},
      {"map", Array{7, Composite{{"first", u"k1"}}, Composite{{"first", u"k2"}, {"second", 8}}}},
  };
}

TEST(Path, LeadsThroughPropertiesElementsAndTraits) {
  Unit root = Sample();
  // The leading dot is optional and a trailing one is tolerated. In a name, &d; stands for a dot
  // and &r; for a caret, while a double dot needs no escape and is read as part of the name.
  const std::pair<std::string, Unit> found[] = {
      {"", root},      {".a.Is", 1},     {"a.Is", 1}, {"a.Is.", 1},
      {".a^Is", u"T"}, {"a&d;b&r;c", 2}, {"a..b", 3}, {".items.2", 6},
  };
  for (const auto& [path, expected] : found) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(ParseConstPath(root, path));
    EXPECT_EQ(*ParseConstPath(root, path), expected);
    EXPECT_EQ(root.At(path), expected);
  }
  // A word or a negative number as an index, or a step below a leaf, counts as absent and does not
  // throw.
  for (const char* path : {".x", ".x.y", ".items.x", ".items.-1", ".a.Is.0"}) {
    EXPECT_FALSE(ParseConstPath(root, path)) << path;
    EXPECT_FALSE(root.Has(path)) << path;
  }
  EXPECT_EQ(MakePropertyPath("a.b^c"), ".a&d;b&r;c");
  // The same path that gave the trait's text through ParseConstPath leads to the property here.
  EXPECT_EQ(*ParsePath(root, ".a^Is"), Unit(1));
}

TEST(Path, OnlyTheStrictResolverThrows) {
  const Unit root = Sample();
  // Index 3 is a valid number just past three items, so it throws, unlike the malformed indexes
  // above. Has reports false for it.
  EXPECT_POR_ERROR(ParseConstPath(root, ".items.3"), 0xFA000F, "POR: Out of range.");
  EXPECT_POR_ERROR(ParseConstPath(root, ".a^No"), 0xFA001D, "POR: Trait 'No' cannot be found.");
  EXPECT_FALSE(root.Has("items.3"));
  EXPECT_FALSE(root.Has("a^No"));
}

TEST(Path, TypedGettersDifferInWhatTheyForgive) {
  const Unit root = Sample();
  // A name applied to an array finds the entry whose first equals it and yields its second, here
  // 8. Entry k1 has no second, so it counts as absent below.
  EXPECT_EQ(root.Get<int>("map.k2"), 8);
  EXPECT_POR_ERROR(root.Get<int>("a.x.y"), 0xFA0020, "POR: Element 'x' cannot be found.");
  EXPECT_EQ(root.GetOptional<int>("a.Is"), 1);
  EXPECT_EQ(root.GetOptional<int>("map.k1"), std::nullopt);
  // GetOptional forgives a missing unit but not a wrong kind; GetOr falls back for both, so the
  // signed 1 read as unsigned gives 9u.
  EXPECT_THROW(root.GetOptional<bool>("a.Is"), Common::Error);
  EXPECT_EQ(root.GetOr("a.Is", 9), 1);
  EXPECT_EQ(root.GetOr("a.Is", 9u), 9u);
  EXPECT_EQ(root.GetOr<std::u16string>("x"), u"");
}

TEST(Path, SettingCreatesParentsAndReplacesTheOldUnit) {
  Unit root = With({}, "Is", u"T");
  // Set returns the unit it stored, so Old lands on b. The next Set replaces that unit whole and
  // the trait goes with it.
  root.Set("a.b", 1).AddTrait("Old");
  root.Set(".a.b", u"text");
  root.Set("a.c&d;d", 2);
  const Unit expected = With(Composite{{"a", Composite{{"b", u"text"}, {"c.d", 2}}}}, "Is", u"T");
  EXPECT_EQ(root, expected);

  // A text cannot take children, so b is not turned into a composite.
  EXPECT_POR_ERROR(root.Set("a.b.c", 1), 0xFA0001, "POR: An internal error has occurred.");
  EXPECT_POR_ERROR(root.Set(".x.", 1), 0xFA0001,
                   "POR: There is an invalid separator at the end of path '.x.'.");
  EXPECT_POR_ERROR(root.Set(".", 1), 0xFA0001, "POR: Unit path '.' contains an empty token.");
  // PutUnitInLocation insists on the leading separator that Set lets callers omit.
  EXPECT_POR_ERROR(PutUnitInLocation(root, "x", 1), 0xFA0001,
                   "POR: Beginning of unit path 'x' contains an incorrect symbol.");
  EXPECT_EQ(root, expected);
}

TEST(Path, RemovesOnlyWhatExists) {
  Unit root = Composite{{"a", Composite{{"b..c", 1}, {"d.e", 2}, {"f", 3}}}};
  // Missing steps are ignored, and the empty path does not remove the root.
  for (const char* path : {".a.b..c", "a.d&d;e.", ".a.x", ".x.y", ""})
    RemoveAtPath(root, path);
  EXPECT_EQ(root, Unit(Composite{{"a", Composite{{"f", 3}}}}));
  EXPECT_EQ(FindFirstLeaf(root), Unit(3));
}

TEST(Path, ListsTheCarriersOfATrait) {
  Unit root = Composite{{"a.x", With(Composite{{"c", With(1, "Nil")}}, "Nil")},
                        {"b", Array{1, With(2, "Nil")}}};
  root.AddTrait("Nil").AddTrait("T", With(3, "Nil"));
  // The root's own mark is not listed, and the one on the value of T appears just when traits are
  // entered.
  EXPECT_EQ(CollectTraitPaths(root, "Nil"), (Texts{".a&d;x", ".a&d;x.c", ".b.1"}));
  EXPECT_EQ(CollectTraitPaths(root, "Nil", EnterTraits::Yes).back(), "^T");
}

TEST(DataAccessor, NamesTheFirstMissingStep) {
  const Unit root = Sample();
  EXPECT_EQ(DataAccessor(root).Child("map").Child("k2").Get<int>(), 8);
  // The error names x, the first step that fails, although y is missing too.
  EXPECT_POR_ERROR(DataAccessor(root).Child("a").Child("x").Child("y").GetUnit(), 0xFA0020,
                   "POR: Element 'x' cannot be found.");
}

TEST(ConstUnit, NamesItsPathAndKeepsTheTreeAlive) {
  // Declared outside the block so that it outlives the root, whose tree it must keep alive.
  SharedUnit part;
  {
    const ConstUnit root(Share(Sample()));
    EXPECT_EQ(root.Child("a.b^c").Get<int>(), 2);
    // Child takes its argument as one name, dots included; ChildByPath splits it.
    EXPECT_FALSE(root.Child("a.Is").IsValid());
    EXPECT_POR_ERROR(root.ChildByPath("a.x").GetRequiredProperty(), 0xFA0001,
                     "POR: Cannot access property by path '.a.x'.");
    EXPECT_POR_ERROR(root.ChildByPath(".a.Is").Get<bool>(), 0xFA0018,
                     "Failed to convert unit at '.a.Is'");
    part = root.ChildByPath("items").SharedUnit();
  }
  EXPECT_EQ(*part, Unit(Array{4, 5, 6}));
  EXPECT_FALSE(ConstUnit().SharedUnit());
}

TEST(UnitHandle, StaysGoodWhileTheTreeChanges) {
  Unit root;
  // A handle to an absent place creates nothing. It finds its unit again on each use, which is why
  // it can be made before the tree exists.
  const UnitHandle late = root["z"]["x.y"];
  EXPECT_FALSE(late.HasTrait("T"));
  EXPECT_POR_ERROR(late.AddTrait("T"), 0xFA0001,
                   "POR: Cannot access trait 'T' because of empty unit at path '.z.x&d;y'.");
  // This makes the root a composite, so the next failure reports a missing trait instead of an
  // empty unit.
  root["a"] = 1;
  EXPECT_POR_ERROR(late.AddTrait("T"), 0xFA0001, "POR: Trait 'T' cannot be found at '.z.x&d;y'.");
  EXPECT_POR_ERROR(root["a"].AsArray(), 0xFA0001,
                   "POR: Expected that path '.a' contains an array.");

  late = Array();
  // Copies the value, so b.c keeps its 1 after a is gone.
  root[".b.c"] = root["a"];
  // Assigning from an absent place removes the target property.
  root["a"] = root["absent"];
  late.AsArray().push_back(2);
  late.AddTrait("T");
  EXPECT_EQ(root, Unit(Composite{{"b", Composite{{"c", 1}}},
                                 {"z", Composite{{"x.y", With(Array{2}, "T")}}}}));
}

}  // namespace
}  // namespace Por
