/*
 * Covers patterns, which are units whose traits state conditions, from building them to applying
 * them. The constraint makers and MatchTraitPattern put such traits on a tree,
 * FinalizeMatchingPattern turns plain leaves into equality conditions, and MatchPattern tests a
 * source against the result. A large table gives units to accept and to refuse for each condition,
 * and malformed patterns must throw instead of merely not matching.
 */
#include "data/por/constraints.h"
#include "data/por/unit_match.h"
#include "tests/data/por/test_units.h"

namespace Por {
namespace {

using Util::MatchPattern;

TEST(Constraints, WriteTheTreeThatAServiceExpects) {
  Unit pattern = MakePattern(u"Device");
  pattern["Type"] = 0u;
  pattern["ID"] = 1;
  // The constraint replaces the 1 set above with an empty text, the default of its own type. Its
  // list comes out sorted and without duplicates: B, A, B becomes A, B.
  pattern["ID"].MatchTraitPattern(MakeValueInConstraint<std::u16string>({u"B", u"A", u"B"}));
  // The path creates Stats on the way to Online.
  pattern[".Stats.Online"].MatchTraitPattern(MakeValueInConstraint<bool>({true, false}));
  // The trait keeps the whole unit, T included, while the pattern's own value is the bare text.
  // For a composite or an array the value is just an empty one of that kind.
  pattern["Key"].MatchTraitPattern(MakeEqualValueConstraint(With(u"k", "T")));
  pattern["Owner"].MatchTraitPattern(MakeEqualValueConstraint(Composite{{"a", 1}}));
  pattern["Parents"].MatchTraitPattern(MakeIncludedInArrayConstraint(u"p"));
  // MakePattern already added Is with Device; a second value joins it instead of replacing it.
  pattern.MatchTraitPattern(MakeIsConstraint(u"Object"));

  Unit expected = Composite{
      {"Type", 0u},
      {"ID", With(u"", "ValueIn", Array{u"A", u"B"})},
      {"Stats", Composite{{"Online", With(false, "ValueIn", Array{false, true})}}},
      {"Key", With(u"k", "EqualValue", With(u"k", "T"))},
      {"Owner", With(Composite(), "EqualValue", Composite{{"a", 1}})},
      {"Parents", With(Array(), "IncludedInArray", u"p")},
  };
  EXPECT_EQ(pattern, expected.AddTrait("Is", u"Device").AddTrait("Is", u"Object"));
}

TEST(Constraints, FinalizingTagsEachLeafOnce) {
  Unit pattern = Composite{{"a", 5}, {"b", {}}, {"c", Array{u"x"}}};
  FinalizeMatchingPattern(pattern);
  // A second pass must neither add traits nor enter those from the first. The null leaf stays
  // untagged, so it keeps matching whatever stands there.
  FinalizeMatchingPattern(pattern);
  EXPECT_EQ(pattern, Unit(Composite{{"a", With(5, "EqualValue", 5)},
                                    {"b", {}},
                                    {"c", Array{With(u"x", "EqualValue", u"x")}}}));
}

TEST(MatchPattern, SelectsByEachCondition) {
  // The value under a condition still fixes the kind: 0 with an empty Or takes 1 but not a text,
  // and Greater 3u refuses a signed 4. Several traits must hold together, so Greater 1 with Less 3
  // leaves just 2. Between includes both ends. In compares traits as well, so it refuses a 2
  // marked T that ValueIn accepts. In Like, % stands for a run of characters and _ for one, so a_%
  // takes "ab" but not "a".
  const struct {
    Unit Pattern;
    Array Selected;
    Array Rejected;
  } cases[] = {
      {{}, {u"a", Composite(), Unit()}, {}},
      {With({}, "AnyValue"), {Unit()}, {1}},
      {u"abc", {With(u"abc", "T")}, {u"abcd", 1}},
      {Composite{{"a", 1}}, {Composite{{"a", 1}, {"b", 2}}}, {Composite{{"a", 2}}, Composite(), 1}},
      {With(0, "EqualValue", 3), {With(3, "T")}, {0, 3u}},
      {With(0, "Less", 3), {2}, {3, 4}},
      {With(0, "LessEqual", 3), {2, 3}, {4}},
      {With(0, "Greater", 3), {4}, {2, 3}},
      {With(0, "GreaterEqual", 3), {3, 4}, {2}},
      {With(0, "Greater", 3u), {}, {4}},
      {With(With(0, "Greater", 1), "Less", 3), {2}, {1, 3}},
      {With(0, "Between", Composite{{"From", 1}, {"To", 5}}), {1, 3, 5}, {0, 6, 3u}},
      {With(0, "In", Array{1, 2}), {2}, {3, With(2, "T")}},
      {With(0, "ValueIn", Array{1, 2}), {With(2, "T")}, {3}},
      {With(0, "ValueIn", 1), {}, {1}},
      {With(Array(), "IncludedInArray", 2), {Array{1, 2}}, {Array{With(2, "T")}}},
      {With(Array(), "ValueIncludedInArray", 2), {Array{With(2, "T")}}, {Array{1}}},
      {With(Array(), "HasIntersection", Array{2, 3}), {Array{1, 2}}, {Array{1}, Array()}},
      {With(u"abc", "Like", u"a_%"), {u"ab", u"abcd"}, {u"a", u"xab", u"Ab"}},
      {With(u"", "Like", u""), {u"", u"any"}, {}},
      {With(Array(), "Like", u"a%"),
       {With(Array{1, u"ab"}, "Searchable")},
       {Array{u"ab"}, With(Array{u"b"}, "Searchable")}},
      {With(u"", "DirectRelative", u"ab"), {u"ab", u"abc"}, {u"a"}},
      {With(0, "Is", u"B"), {With(With(1, "Is", u"A"), "Is", u"B")}, {With(1, "Is", u"A"), 1}},
      {With(0, "PrimaryKey"), {With(1, "PrimaryKey")}, {With(1, "ForeignKey")}},
      {With(0, "ForeignKey"), {With(1, "ForeignKey")}, {With(1, "PrimaryKey")}},
      {With(0, "Source", u"a"), {With(1, "Source", u"a")}, {With(1, "Source", u"b")}},
      {With(0, "Source", With({}, "AnyValue")), {With(1, "Source", u"b")}, {1}},
      {With(0, "Not", 1), {2}, {1}},
      {With(0, "Or", Array{1, With(0, "Greater", 5)}), {1, 6}, {2}},
      {With(0, "Or", Array()), {1}, {u"a"}},
      {With(0, "Version"), {}, {u"another kind"}},
  };
  for (const auto& [pattern, selected, rejected] : cases) {
    for (const Unit& source : selected)
      EXPECT_TRUE(MatchPattern(source, pattern)) << pattern << source;
    for (const Unit& source : rejected)
      EXPECT_FALSE(MatchPattern(source, pattern)) << pattern << source;
  }
}

TEST(MatchPattern, RefusesMalformedPatterns) {
  // Names are case-sensitive, and an unknown one throws instead of being skipped.
  EXPECT_POR_ERROR(MatchPattern(1, With(0, "like")), 0xFA000E,
                   "POR: Name 'like' of the trait is not registered for pattern.");
  // The bounds are of different kinds, so no range can be checked.
  EXPECT_POR_ERROR(MatchPattern(1, With(0, "Between", Composite{{"From", 1}, {"To", u""}})),
                   0xFA000E, "POR: Failed to check range inclusion.");
  EXPECT_POR_ERROR(MatchPattern(1, With(0, "Between", Composite{{"From", 1}})), 0xFA0020,
                   "POR: Element 'To' cannot be found.");
  // Each pattern is also its own source, so the kinds agree and the error can come just from the
  // trait's value. An empty list is malformed here, although an empty source array is simply
  // refused.
  for (const Unit& pattern :
       {With(0, "Like", 1), With(0, "DirectRelative", 1), With(0, "HasIntersection", Array()),
        With(Array(), "HasIntersection", 1)})
    EXPECT_POR_ERROR(MatchPattern(pattern, pattern), 0xFA000E,
                     "POR: Object internal structure mismatch.");
}

}  // namespace
}  // namespace Por
