/*
 * Exercises the operations that build one unit from others: filtered copies, merging, streaming
 * into an accumulator, assigning and copying over. They differ in what survives. A merge keeps
 * what the overlay lacks, Assign changes values but demands a matching structure, and CopyOver
 * leaves nothing of the target's old content. The failure cases also pin which mismatch gives
 * which error code.
 */
#include "data/por/copy.h"

#include "data/por/unit_accumulator.h"
#include "tests/data/por/test_units.h"

namespace Por {
namespace {

using namespace Util;

TEST(Copy, WithoutTraitDropsTheMarkedProperties) {
  const Unit marked = With(1, "Nil");
  const Unit source = With(
      Composite{{"a", marked}, {"b", With(Array{Composite{{"c", marked}, {"d", 2}}}, "T")}}, "Nil");
  // The root keeps its own mark, since just properties are dropped, at whatever depth they stand,
  // here inside an array element.
  EXPECT_EQ(CopyWithoutTrait(source, "Nil"),
            With(Composite{{"b", With(Array{Composite{{"d", 2}}}, "T")}}, "Nil"));
  // A marked array element is not dropped like a property: the copy fails.
  EXPECT_ERROR(0xFA000A, CopyWithoutTrait(Array{marked}, "Nil"));
}

TEST(Copy, MakeCompositeAcceptsOnlyACompositeOrNothing) {
  const Unit composite = With(Composite{{"a", 1}}, "T");
  const Unit array = Array();
  EXPECT_EQ(MakeComposite(&composite), composite);
  EXPECT_EQ(MakeComposite(nullptr), Unit(Composite()));
  // Kind decides, not emptiness: an empty array is refused although a null pointer gives an empty
  // composite.
  EXPECT_ERROR(0xFA000A, MakeComposite(&array));
}

TEST(Merge, LaysTheOverlayOverTheBase) {
  // Arrays merge by index, so {1, 2, 3} under {9} gives {9, 2, 3}. A property's value comes from
  // the overlay while the traits of both add up: 2 with Old under 3 with New gives 3 with both. A
  // null property is replaced whole and loses Old. At the root a leaf keeps its own value, 1, and
  // gains just the trait.
  const struct {
    Unit Base, Overlay, Merged;
  } cases[] = {
      {Composite{{"a", 1}, {"b", With(2, "Old")}},
       Composite{{"b", With(3, "New")}, {"c", Array{4}}},
       Composite{{"a", 1}, {"b", With(With(3, "Old"), "New")}, {"c", Array{4}}}},
      {Composite{{"a", Composite{{"x", 1}}}}, Composite{{"a", Composite{{"y", 2}}}},
       Composite{{"a", Composite{{"x", 1}, {"y", 2}}}}},
      {Composite{{"a", With({}, "Old")}}, Composite{{"a", u"text"}}, Composite{{"a", u"text"}}},
      {Composite{{"a", Composite()}}, Composite{{"a", 1}}, Composite{{"a", Composite()}}},
      {Composite{{"a", Array{1, 2, 3}}}, Composite{{"a", Array{9}}},
       Composite{{"a", Array{9, 2, 3}}}},
      {Array{Composite{{"x", 1}}}, Array{Composite{{"y", 2}}, Array{3}},
       Array{Composite{{"x", 1}, {"y", 2}}, Array{3}}},
      {1, With(2, "New"), With(1, "New")},
      {{}, Array{Array{1}, Unit(), 2}, Array{Array{1}, Unit(), 2}},
  };
  for (const auto& [base, overlay, merged] : cases)
    EXPECT_EQ(MergeUnits(base, overlay), merged);
}

TEST(Merge, RefusesToChangeAKind) {
  // Signedness counts as kind, so 1 and 1u clash. An empty composite at the root refuses an array,
  // whereas as a property it outlasted a plain 1 in the cases above.
  const std::pair<Unit, Unit> cases[] = {
      {Composite{{"a", 1}}, Composite{{"a", 1u}}},
      {Composite{{"a", 1}}, Composite{{"a", Array{1}}}},
      {Array{1}, 1},
      {Composite(), Array{1}},
  };
  for (const auto& [base, overlay] : cases)
    EXPECT_POR_ERROR(MergeUnits(base, overlay), 0xFA0011,
                     "POR: Cannot assign units of different types.");
}

TEST(Merge, SharesTheOnlyUnitThatExists) {
  const SharedUnit unit = Share(1);
  EXPECT_EQ(MergeSharedUnits(unit, nullptr), unit);
  EXPECT_EQ(MergeSharedUnits(nullptr, unit), unit);
  EXPECT_EQ(MergeSharedUnits(nullptr, nullptr), nullptr);
}

TEST(UnitAccumulator, BuildsFromAStream) {
  UnitAccumulator builder;
  // Value opens a unit that needs its own End. BeginTrait and BeginProperty need none: the third
  // End here closes the array and with it the trait.
  builder.BeginComposite().BeginTrait("T").BeginArray().Value(1).End().Value(2).End().End();
  builder.BeginProperty("x").Value(true).End().BeginProperty("x").Value(false).End().End();
  EXPECT_EQ(builder.Release(), With(Composite{{"x", false}}, "T", Array{1, 2}));
  // The first Release took the unit out, and the builder is then ready for the next one.
  EXPECT_EQ(builder.Release(), std::nullopt);
  // The null unit takes the first text, and the second finds it filled and is ignored.
  EXPECT_EQ(builder.Value({}).Value(u"a").Value(u"b").End().Release(), Unit(u"a"));
  // Starting from an existing array, values overwrite from index 0 and the untouched tail stays.
  EXPECT_EQ(UnitAccumulator(Array{1, 2}).Value(9).End().End().Release(), Unit(Array{9, 2}));
}

TEST(Assign, OverwritesValuesButNoTraits) {
  Unit target = Composite{{"a", With(With(1, "V", 2), "Own")}, {"b", 2}, {"c", Array{1, 2}}};
  // V must agree on both sides, but the target may carry more, such as Own, and may hold
  // properties the source lacks, such as b. Arrays are replaced whole, so their sizes and element
  // kinds may differ.
  Assign(target, Composite{{"a", With(5, "V", 2)}, {"c", Array{u"x"}}});
  EXPECT_EQ(target,
            Unit(Composite{{"a", With(With(5, "V", 2), "Own")}, {"b", 2}, {"c", Array{u"x"}}}));
}

TEST(Assign, ChangesNothingWhenItFails) {
  // Property a precedes z, so writing while checking would already have turned a into 5 when the
  // mismatch in z comes up. The last expectation catches that.
  const Unit original = Composite{{"a", 1}, {"z", Composite{{"x", With(1, "V", 1)}}}};
  Unit target = original;
  const auto assign = [&](Name name, Unit value) {
    Assign(target, Composite{{"a", 5}, {"z", Composite{{std::string(name), value}}}});
  };
  EXPECT_POR_ERROR(assign("y", 1), 0xFA0010, "POR: Cannot assign units with different properties.");
  EXPECT_POR_ERROR(assign("x", 1u), 0xFA0011, "POR: Cannot assign units of different types.");
  EXPECT_POR_ERROR(assign("x", With(1, "V", 2)), 0xFA0012,
                   "POR: Cannot assign units with different traits.");
  EXPECT_EQ(target, original);
}

TEST(CopyOver, GivesTheSourceWhateverTheTargetHeld) {
  const Unit row = Composite{{"Name", u"a name longer than a short text"},
                             {"Parts", Array{1, With(u"x", "T", 2), Composite{{"y", 2}}}},
                             {"Size", With(std::uint64_t{7}, "Nil")}};
  const Unit targets[] = {
      {},
      row,
      Composite{{"Name", u"another"}, {"Parts", Array{1, 2, 3, 4}}, {"Size", 9}},
      Composite{{"A", 1}, {"Name", With(u"old", "Own", 1)}, {"Z", Array()}},
      With(Composite{{"Name", 1}}, "Is", u"Row"),
      Array{row, row},
      Unit(u"text"),
  };
  const Unit sources[] = {row, Composite(), Array(), With(Array{u"a", u"b"}, "T"), Unit(5), {}};
  for (const Unit& source : sources) {
    for (const Unit& original : targets) {
      // CopyOver changes its target, so each round starts from a fresh copy.
      Unit target = original;
      CopyOver(target, source);
      EXPECT_EQ(target, source) << original << " <- " << source;
    }
  }
}

TEST(CopyOver, KeepsTheMemoryOfARowOfTheSameShape) {
  Unit target = Composite{{"Name", u"a name longer than a short text"}, {"Parts", Array{1, 2}}};
  const Unit source = Composite{{"Name", u"another, shorter name"}, {"Parts", Array{3, 4}}};
  // The text is long so that it lives on the heap: a short one may sit inside the string object,
  // where its address says nothing about reuse. The new text is no longer and the new array has
  // the same length, so both fit the old memory.
  const char16_t* const text = target.Get<std::u16string>("Name").data();
  const Unit* const parts = target.As<Composite>().begin()[1].Value.As<Array>().data();
  CopyOver(target, source);
  EXPECT_EQ(target, source);
  EXPECT_EQ(target.Get<std::u16string>("Name").data(), text);
  EXPECT_EQ(target.As<Composite>().begin()[1].Value.As<Array>().data(), parts);
}

}  // namespace
}  // namespace Por
