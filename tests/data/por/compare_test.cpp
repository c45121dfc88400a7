/*
 * Pins the order that CompareUnits gives to units, along with the looser equalities beside it. One
 * table lists pairs, lesser first, and a loop compares them both ways round and against copies of
 * themselves. The remaining cases cover what such a table cannot show: NaN, traits of one name
 * whose values form a cycle, and nesting deep enough to strain the call stack.
 */
#include "data/por/compare.h"

#include <cmath>

#include "tests/data/por/test_units.h"

namespace Por {
namespace {

using namespace Util;
using Common::Error;

// The text stays empty, so two such errors differ just in code, properties and nested cause.
Error Failure(Common::ErrorCode code, std::vector<Common::ErrorProperty> properties = {},
              Error cause = {}) {
  return Error::Foreign(code, u"", {}, std::move(properties)).SetNested(std::move(cause));
}

TEST(Compare, OrdersEachKind) {
  // Kind outweighs value: uint8 200 comes before int8 -5, and int 5 before int64 5. Arrays compare
  // by length first, so {9} precedes {1, 1}, while blobs and unit texts compare from the front.
  // Differing property names outweigh values: {a: 5, b: 1} precedes {a: 1, c: 1}.
  const std::pair<Unit, Unit> ascending[] = {
      {std::uint8_t(200), std::int8_t(-5)},
      {5, std::int64_t(5)},
      {false, true},
      {std::int16_t(-1), std::int16_t(0)},
      {std::uint16_t(0), std::uint16_t(65535)},
      {-1.5, 0.25},
      {u"B", u"a"},
      {u"ab", u"abc"},
      {u"f", u"é"},
      {Blob(), Blob{0}},
      {Blob{1, 0xFF}, Blob{2}},
      {Common::Guid{0x00FF, 9}, Common::Guid{0x0100, 0}},
      {Array{9}, Array{1, 1}},
      {Array{1, 2}, Array{1, 3}},
      {Array{1}, Array{With(1, "T")}},
      {Composite{{"a", 1}}, Composite{{"a", 2}}},
      {Composite{{"a", 2}}, Composite{{"a", 1}, {"b", 0}}},
      {Composite{{"b", 2}}, Composite{{"a", 1}, {"b", 0}}},
      {Composite{{"a", 5}, {"b", 1}}, Composite{{"a", 1}, {"c", 1}}},
      {1, With(1, "T")},
      {With(1, "Z"), 2},
      {With(With(1, "A"), "Version", 1), With(With(1, "A"), "Version", 2)},
      {With(1, "A", 2), With(1, "B", 1)},
      {Error(), Failure(1)},
      {Failure(1), Failure(0x80000000)},
      {Failure(1), Failure(1, {}, Failure(1))},
      {Failure(1, {{"x", u"z"}}), Failure(1, {{"x", u"aa"}})},
      {Failure(1, {{"x", u"\u0100"}}), Failure(1, {{"x", u"\u0001"}})},
      {Failure(1, {{"x", "z"}}), Failure(1, {{"x", u"a"}})},
      {Failure(1, {{"n", 7u}}), Failure(1, {{"n", 5u}})},
      {Failure(1, {{"p", "a"}}), Failure(1, {{"p", "a"}, {"q", "a"}})},
      {Failure(1, {{"p", "b"}}, Failure(2, {{"p", "a"}})),
       Failure(1, {{"p", "a"}}, Failure(2, {{"p", "b"}}))},
  };
  for (const auto& [first, second] : ascending) {
    SCOPED_TRACE(testing::Message() << first << second);
    EXPECT_EQ(CompareUnits(first, second), -1);
    EXPECT_EQ(CompareUnits(second, first), 1);
    EXPECT_EQ(CompareUnits(first, Unit(first)), 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, Unit(second));
  }
}

TEST(Compare, ANanEqualsOnlyTheVerySameUnit) {
  const Unit nan = std::nan("");
  // Both directions give 1, so swapping the arguments does not flip the sign and a NaN has no
  // place in a sorted sequence.
  EXPECT_EQ(CompareUnits(nan, 1.0), 1);
  EXPECT_EQ(CompareUnits(1.0, nan), 1);
  EXPECT_NE(nan, Unit(nan));
  // Equal because both sides are one object; the copy in the line above is not.
  EXPECT_EQ(nan, nan);
  EXPECT_EQ(Unit(-0.0), Unit(0.0));
}

TEST(Compare, TheEqualitiesDifferInTheTraitsTheySee) {
  const Unit plain = Composite{{"a", Array{1}}};
  const Unit outside = With(plain, "T");
  const Unit inside = Composite{{"a", Array{With(1, "T")}}};
  // CompareValues overlooks traits on the outermost units but sees the one on the array element;
  // EqualIgnoringTraits overlooks both.
  EXPECT_TRUE(CompareValues(plain, outside));
  EXPECT_FALSE(CompareValues(plain, inside));
  EXPECT_TRUE(EqualIgnoringTraits(outside, inside));
  EXPECT_FALSE(EqualIgnoringTraits(plain, Composite{{"a", Array{2}}}));
  EXPECT_FALSE(EqualIgnoringTraits(plain, Composite{{"b", Array{1}}}));
  EXPECT_TRUE(TraitsIncluded(plain, outside));
  EXPECT_FALSE(TraitsIncluded(outside, plain));
}

TEST(Compare, MatchesTraitsOfOneNameInWhateverOrderTheyStand) {
  // Each of these composites is less than the next, and the last is less than the first.
  const Unit cycle[] = {Composite{{"a", 1}, {"c", 1}}, Composite{{"b", 1}},
                        Composite{{"a", 1}, {"b", 1}}};
  Unit one, other;
  for (std::size_t i = 0; i < 3; ++i) {
    one.AddTrait("T", cycle[i]);
    other.AddTrait("T", cycle[(i + 1) % 3]);
  }
  // If both lists began with the same value, a comparison position by position might pass too and
  // the case would prove nothing.
  ASSERT_FALSE(one.GetTraits().begin()->Value == other.GetTraits().begin()->Value);
  EXPECT_TRUE(one == other);
  EXPECT_TRUE(other == one);
  EXPECT_FALSE(With(one, "T", 1) == With(other, "T", 2));
}

TEST(Compare, CopesWithLongErrorChainsAndDeepTraits) {
  Error chain;
  for (int i = 0; i < 200'000; ++i)
    chain = Failure(1, {}, chain);
  // The chains differ just in length, so the comparison must walk 200,000 links; one nested call
  // per link could exhaust the stack.
  EXPECT_EQ(CompareErrors(chain, Failure(1, {}, chain)), -1);

  Unit one = 1;
  Unit two = 2;
  // Counting starts at 1 because the innermost unit is a level too, which makes the result
  // MaxNestingDepth levels deep.
  for (std::size_t depth = 1; depth < MaxNestingDepth; ++depth) {
    one = With({}, "T", std::move(one));
    two = With({}, "T", std::move(two));
  }
  EXPECT_TRUE(one == Unit(one));
  EXPECT_EQ(CompareUnits(one, two), -1);
}

}  // namespace
}  // namespace Por
