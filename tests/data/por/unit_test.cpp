/*
 * Covers the unit type itself: its kinds, properties, traits and the hash of names. Values keep
 * their exact kind, composites hold one property per name in byte order, and traits form a sorted
 * set in which a name may recur with different values. Many cases rely on equality between units
 * to check a result, and NamesOf turns either container into a text that shows its order.
 */
#include "data/por/unit.h"

#include "data/por/array_utils.h"
#include "data/por/unit_factory.h"
#include "tests/data/por/test_units.h"

namespace Por {
namespace {

using namespace std::literals;

// Serves composites and trait lists alike. A space follows each name, the last included, so
// expected texts end with one.
template <class List>
std::string NamesOf(const List& list) {
  std::string names;
  for (const NamedUnit& item : list)
    names += item.Name + ' ';
  return names;
}

TEST(Name, HashesToKnownValues) {
  EXPECT_EQ(HashName(""), 0u);
  EXPECT_EQ(HashName("a"), 0x9E377A1Au);
  EXPECT_EQ(HashName("abc"), 0xA16FB515711u);
  // The sv suffix keeps the trailing zero byte in the name, and it changes the hash; a plain
  // literal would end before it.
  EXPECT_EQ(HashName("abc\0"sv), 0x28253CA30C4ACu);
  EXPECT_EQ(HashName("Nil\0"sv), 0x28253CA424C55u);
  EXPECT_EQ(HashName("ID\0"sv), 0xA16FB51C0C7u);
}

TEST(UnitFactory, MakesEveryKind) {
  for (std::size_t i = 0; i < ValueKindCount; ++i)
    EXPECT_EQ(GetPorViewUnitFactory().Create(ValueKind(i)).Kind(), ValueKind(i));
  EXPECT_EQ(GetPorViewUnitFactory().Create(ValueKind::Int64), Unit(std::int64_t(0)));
}

TEST(Unit, NeverConvertsBetweenKinds) {
  Unit word = With(std::uint16_t(7), "Flag");
  // Even a widening read, from 16 to 32 bits, is refused.
  EXPECT_POR_ERROR(word.As<std::uint32_t>(), 0xFA000A,
                   "POR: There is a mismatch in object internal structure. Expected object type is "
                   "'dword', actual object type is 'word'.");
  EXPECT_POR_ERROR(word.SetValue(8u), 0xFA000A, "POR: Object internal structure mismatch.");

  // SetValue takes just the value: the unit keeps Flag and does not gain Other.
  word.SetValue(With(std::uint16_t(9), "Other"));
  EXPECT_EQ(word, With(std::uint16_t(9), "Flag"));
}

TEST(Unit, CanBeAssignedItsOwnDescendant) {
  const Unit inner = With(Array{u"a text that is too long to be stored in place"}, "Flag");
  Unit copied = Composite{{"a", inner}};
  Unit moved = copied;
  // The source lives inside the target, so it must be secured before the old tree is destroyed.
  // The long text has heap memory of its own, which makes a premature release more likely to show.
  copied = copied.GetProperty("a");
  moved = std::move(moved.GetProperty("a"));
  EXPECT_EQ(copied, inner);
  EXPECT_EQ(moved, inner);
}

TEST(Composite, KeepsOnePropertyOfEachNameInByteOrder) {
  Unit built = Composite();
  // The second a replaces the first, giving 5. Bytes decide the order, so capital C (0x43) stands
  // before a (0x61), and é, which starts above ASCII, comes last.
  for (const auto& [name, value] : {std::pair("b", 1), {"é", 2}, {"a", 3}, {"C", 4}, {"a", 5}})
    built.AddProperty(name, value);
  EXPECT_EQ(NamesOf(built.As<Composite>()), "C a b é ");
  EXPECT_EQ(built.GetProperty("a"), Unit(5));
  EXPECT_EQ(built, Unit(Composite{{"b", 1}, {"é", 2}, {"a", 3}, {"C", 4}, {"a", 5}}));

  built.DeleteProperty("a");
  built.DeleteProperty("absent");
  EXPECT_EQ(NamesOf(built.As<Composite>()), "C b é ");
  EXPECT_POR_ERROR(built.GetProperty("a"), 0xFA000D, "POR: Property 'a' cannot be found.");
  // On a unit that is no composite the question itself is an error, not a plain false.
  EXPECT_ERROR(0xFA000A, Unit(u"text").HasProperty("a"));
}

TEST(Composite, FindsANameByEachOfItsBytes) {
  // Short names are compared in overlapping blocks: a difference in the first, a middle and the
  // last byte, for sizes at each edge of those blocks; among few properties, which are scanned,
  // and among many, which are halved.
  for (const std::size_t size : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 33})
    for (const std::size_t fillers : {0, 20}) {
      std::string name;
      for (std::size_t i = 0; i < size; ++i)
        name += static_cast<char>('a' + i % 26);
      Composite composite;
      for (std::size_t i = 0; i < fillers; ++i)
        composite.Set("filler " + std::to_string(i), Unit());
      std::vector<std::string> others;
      // For size 1 the three positions coincide, and for size 2 the last two do; setting the same
      // name again merely replaces its value.
      for (const std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
        std::string other = name;
        // The name has just lowercase letters, so a capital makes the other differ from it in
        // exactly this byte.
        other[at] = 'Z';
        others.push_back(other);
        // A number here and a text for the real name let the kind reveal which property a search
        // found.
        composite.Set(other, Unit(static_cast<std::uint32_t>(at)));
      }
      // Searched before it is added: the near-misses must not pass for it.
      EXPECT_EQ(composite.Find(name), nullptr) << name;
      composite.Set(name, Unit(u"found"));
      ASSERT_NE(composite.Find(name), nullptr) << name;
      EXPECT_EQ(*composite.Find(name), Unit(u"found")) << name;
      for (const std::string& other : others)
        EXPECT_EQ(composite.Find(other)->Is<std::uint32_t>(), true) << other;
      // For size 1 this looks for the empty name.
      EXPECT_EQ(composite.Find(name.substr(0, size - 1)), nullptr) << name;
      EXPECT_EQ(composite.Find(name + "a"), nullptr) << name;
    }
}

TEST(Traits, AreASortedSetOfNamesAndValues) {
  Unit unit;
  unit.AddTrait("Version", 2u).AddTrait("IsEmpty").AddTrait("Version", 1u).AddTrait("Is", u"T");
  // Both repeat an existing name and value, so the set stays at four.
  unit.AddTrait("IsEmpty").AddTrait("Version", 2u);
  EXPECT_EQ(NamesOf(unit.GetTraits()), "Is IsEmpty Version Version ");
  // Gives the first in order, 1, although 2 was added earlier.
  EXPECT_EQ(*unit.FindTrait("Version"), Unit(1u));
  // The trait on the value asked for does not count.
  EXPECT_TRUE(unit.HasTraitWithValue("Version", With(2u, "Ignored")));
  EXPECT_EQ(unit.GetTraitValue("Is"), Unit(u"T"));
  EXPECT_POR_ERROR(unit.GetTraitValue("Version"), 0xFA001C, "POR: Trait 'Version' is not unique.");

  // Remove takes out both values of the name and returns how many went.
  EXPECT_EQ(unit.GetTraits().Remove("Version"), 2u);
  EXPECT_EQ(unit.GetTraits().Remove("Version"), 0u);
  EXPECT_POR_ERROR(unit.GetTraitValue("Version"), 0xFA001D,
                   "POR: Trait 'Version' cannot be found.");
}

TEST(ArrayUtils, TakeOtherKindsForEmptyArrays) {
  const Unit array = MakeArray(std::vector{1u, 2u});
  EXPECT_EQ(GetArrayValues<std::uint32_t>(array), (std::vector{1u, 2u}));
  // A real array checks the index and throws, while a composite counts as an empty array and gives
  // null even for index 0.
  EXPECT_POR_ERROR(GetArrayElement(array, 2), 0xFA000F, "POR: Out of range.");
  EXPECT_EQ(GetArraySize(Composite{{"a", 1}}), 0u);
  EXPECT_EQ(GetArrayElement(Composite(), 0), nullptr);
}

}  // namespace
}  // namespace Por
