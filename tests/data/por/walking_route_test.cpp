#include "data/por/walking_route.h"

#include <algorithm>
#include <array>
#include <random>
#include <sstream>

#include "tests/data/por/test_routes.h"
#include "tests/data/por/test_units.h"
#include "tests/support/por/random_units.h"

namespace Por {
namespace {

using namespace Util;

constexpr Common::ErrorCode Corrupted = 0xFA0021;

Blob NestedArrays(std::size_t depth) {
  Blob blob;
  for (std::size_t i = 0; i < depth; ++i)
    blob.insert(blob.end(), {'U', 'A'});
  blob.insert(blob.end(), depth, 'E');
  return blob;
}

TEST(WalkingRoute, HasTheseBytes) {
  const std::pair<Unit, std::string> cases[] = {
      {{}, "55 00 45"},
      {Composite(), "55 43 45"},
      {Array(), "55 41 45"},
      {u"", "55 0d 00 00 00 00 45"},
      {std::int16_t(-2), "55 05 FE FF 45"},
      {1.0, "55 0A 00 00 00 00 00 00 F0 3F 45"},
      {Blob{0x45, 0}, "55 0B 02 00 00 00 45 00 45"},
      {Common::MakeGuid("01020304-0506-0708-090A-0B0C0D0E0F10"),
       "55 0C 04 03 02 01 06 05 08 07 09 0A 0B 0C 0D 0E 0F 10 45"},
      {Common::Error(), "55 0E 01 00 00 00 01 45"},
      {Array{Unit(), Unit()}, "55 41 55 00 45 55 00 45 45"},
      {Array{1u, 2u}, "55 41 55 06 01 00 00 00 45 55 06 02 00 00 00 45 45"},
      {Composite{{"Id", 7u}}, "55 43 50 0D 04 00 00 00 49 00 64 00 55 06 07 00 00 00 45 45"},
      {Composite{{"Name", u"ab"}},
       "55 43 50 0d 08 00 00 00 4e 00 61 00 6d 00 65 00 55 0d 04 00 00 00 61 00 62 00 45 45"},
      {With(true, "Version", 3u),
       "55 01 01 54 0d 0e 00 00 00 56 00 65 00 72 00 73 00 69 00 6f 00 6e 00 55 06 03 00 00 00 45 "
       "45"},
      {With({}, "Version", 2u),
       "55 00 54 0D 0E 00 00 00 56 00 65 00 72 00 73 00 69 00 6F 00 6E 00 55 06 02 00 00 00 45 45"},
      {With(Array{Unit()}, "é"), "55 41 55 00 45 54 0d 02 00 00 00 e9 00 55 00 45 45"},
  };
  for (const auto& [unit, hex] : cases) {
    EXPECT_EQ(RouteOf(unit), FromHex(hex)) << hex;
    EXPECT_EQ(ReadUnitFromBlob(FromHex(hex)), unit) << hex;
  }
  EXPECT_EQ(ReadUnitFromBlob({}), std::nullopt);

  Blob appended{9};
  WriteUnitToBlob({}, appended);
  EXPECT_EQ(appended, FromHex("09 55 00 45"));
}

TEST(WalkingRoute, NamesThePositionOfAFaultButNoneOfTheBytes) {
  const std::pair<std::string, int> cases[] = {
      {"0F", 0},
      {"55 0F 45", 1},
      {"55 41 55 42 45 45", 3},
      {"55 45", 1},
      {"55 00 45 45", 3},
      {"55 00 45 55 00 45", 3},
      {"55 00 55 00 45 45", 2},
      {"55 41 50 0d 00 00 00 00 55 00 45 45", 2},
      {"55 0d 01 00 00 00 61 45", 1},
      {"55 0b ff ff ff ff 45", 1},
  };
  for (const auto& [hex, position] : cases) {
    const Blob blob = FromHex(hex);
    EXPECT_POR_ERROR(ReadUnitFromBlob(blob), Corrupted,
                     "POR: Unit object '" + std::to_string(blob.size()) +
                         " bytes' is corrupted at position '" + std::to_string(position) + "'.");
  }
}

TEST(WalkingRoute, AnErrorThatDoesNotDecodeIsNoSuccess) {
  EXPECT_TRUE(ReadUnitFromBlob(FromHex("55 0E 02 00 00 00 01 07 45"))->As<Common::Error>());
}

TEST(WalkingRoute, LimitsNesting) {
  EXPECT_EQ(RouteOf(*ReadUnitFromBlob(NestedArrays(MaxNestingDepth))),
            NestedArrays(MaxNestingDepth));
  EXPECT_ERROR(Corrupted, ReadUnitFromBlob(NestedArrays(MaxNestingDepth + 1)));
  EXPECT_ERROR(Corrupted, ReadUnitFromBlob(NestedArrays(1'000'000)));
}

TEST(WalkingRoute, LimitsTheTraitsOfAUnit) {
  Unit unit;
  for (std::uint32_t value = 0; value < 256; ++value)
    unit.AddTrait("Tag", value);
  EXPECT_EQ(ReadUnitFromBlob(RouteOf(unit)), unit);
  EXPECT_ERROR(Corrupted, ReadUnitFromBlob(RouteOf(unit.AddTrait("Other"))));
}

// Values of one trait whose own traits order them in a ring: {a c} < {b} < {c} < {a c}.
TEST(WalkingRoute, ATreeReadBackWritesTheSameBytes) {
  const Unit values[] = {With(With(1.5, "a"), "c"), With(1.5, "b"), With(1.5, "c")};
  std::array order{0, 1, 2};
  do {
    Unit unit;
    for (const int index : order)
      unit.AddTrait("Tag", values[index]);
    const Blob written = RouteOf(*ReadUnitFromBlob(RouteOf(unit)));
    EXPECT_EQ(RouteOf(*ReadUnitFromBlob(written)), written) << unit;
  } while (std::ranges::next_permutation(order).found);
}

TEST(WalkingRoute, RandomTreesSurviveAndDamagedOnesAreRefused) {
  std::mt19937 random(1);
  for (int round = 0; round < 300; ++round) {
    const Unit tree = Testing::RandomUnit(random);
    Blob blob = RouteOf(Unit(tree));
    ASSERT_EQ(ReadUnitFromBlob(blob), tree);

    for (int damage = 0; damage < 10; ++damage) {
      EXPECT_ERROR(Corrupted, ReadUnitFromBlob(Blob(
                                  blob.begin(), blob.begin() + 1 + random() % (blob.size() - 1))));

      // A changed payload is still a tree; anything else must be refused.
      Blob garbled = blob;
      garbled[random() % blob.size()] = static_cast<std::uint8_t>(random());
      if (const Common::Error error = Testing::ErrorOf([&] { ReadUnitFromBlob(garbled); })) {
        EXPECT_EQ(error.GetCode(), Corrupted);
      }
    }
  }
}

TEST(WalkingRoute, NamesOfAnyLengthAndScriptSurvive) {
  for (const std::string name :
       {"", "a", "abc", "Name", "StartTime", "twelve chars", "Gr\u00f6\u00dfe", "eightish\u00e9",
        "\u00e9eightish", "four\u4e2d"}) {
    Unit unit(Composite{});
    unit.AddProperty(name, Unit(1.5));
    unit.AddTrait(name);
    EXPECT_EQ(ReadUnitFromBlob(RouteOf(unit)), unit) << name;
  }
}

TEST(WalkingRoute, ATreeReadOverAnotherIsTheTreeAlone) {
  std::mt19937 random(2);
  std::optional<Unit> reused;
  for (int round = 0; round < 300; ++round) {
    const Unit tree = Testing::RandomUnit(random);
    const Blob blob = RouteOf(tree);
    // Over a tree of another shape, over the same shape, and over a read that failed halfway.
    ReadUnitFromBlob(blob, reused);
    ASSERT_EQ(reused, tree);
    ReadUnitFromBlob(blob, reused);
    ASSERT_EQ(reused, tree);
    if (round % 3 == 0) {
      EXPECT_ERROR(Corrupted,
                   ReadUnitFromBlob(Blob(blob.begin(), blob.begin() + blob.size() / 2), reused));
      ReadUnitFromBlob(blob, reused);
      ASSERT_EQ(reused, tree);
    }
  }
  ReadUnitFromBlob({}, reused);
  EXPECT_FALSE(reused);
}

/// What reading `blob` over `unit` leaves: the tree, or the text of the error.
std::string OutcomeOver(const Blob& blob, std::optional<Unit> unit) {
  const Common::Error error = Testing::ErrorOf([&] { ReadUnitFromBlob(blob, unit); });
  std::ostringstream text;
  if (error)
    text << Common::Utf16ToUtf8(error.GetText());
  else
    text << unit.value_or(Unit());
  return text.str();
}

// A number, a GUID or a text read over one of its kind takes a shorter way; what it reads, and
// where a damaged one fails, must be what a read over nothing gives.
TEST(WalkingRoute, AValueReadOverOneOfItsKindIsAsIfReadAlone) {
  const std::pair<Unit, Unit> values[] = {
      {Unit(), Unit()},
      {true, false},
      {std::uint8_t{200}, std::uint8_t{1}},
      {std::int8_t{-5}, std::int8_t{7}},
      {std::uint16_t{0xBEEF}, std::uint16_t{1}},
      {std::int16_t{-300}, std::int16_t{1}},
      {0xDEADBEEFu, 1u},
      {-70'000, 1},
      {std::uint64_t{0x0123'4567'89AB'CDEF}, std::uint64_t{1}},
      {std::int64_t{-1'700'000'000'000}, std::int64_t{1}},
      {-2.25, 1.0},
      {Common::Guid{0x316E1DFB, 0x0850, 0x4BF9, {0x91, 0xEB, 0x6B, 0x80, 0xD3, 0x68, 0xC8, 0x70}},
       Common::Guid{}},
      {std::u16string(u"fileserver-1"), std::u16string(u"a longer text than the new one")},
      {std::u16string(), std::u16string(u"x")},
  };
  for (const auto& [value, before] : values) {
    const Unit over = Composite{{"Value", before}, {"Tail", 1u}};
    // Alone, with a trait that the value before lacked, and as the last of its composite.
    for (const Unit& tree : {Unit(Composite{{"Value", value}, {"Tail", 2u}}),
                             Unit(Composite{{"Value", With(Unit(value), "Tag", 3u)}, {"Tail", 2u}}),
                             Unit(Composite{{"Value", value}})}) {
      const Blob blob = RouteOf(tree);
      EXPECT_EQ(OutcomeOver(blob, over), OutcomeOver(blob, std::nullopt)) << tree;
      std::optional<Unit> reused = over;
      ReadUnitFromBlob(blob, reused);
      EXPECT_EQ(reused, tree);
      for (std::size_t size = 1; size < blob.size(); ++size) {
        const Blob cut(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(OutcomeOver(cut, over), OutcomeOver(cut, std::nullopt)) << tree << size;
      }
      for (std::size_t at = 0; at < blob.size(); ++at) {
        for (const std::uint8_t byte : {0x00, 0x45, 0xFF}) {
          Blob garbled = blob;
          garbled[at] = byte;
          EXPECT_EQ(OutcomeOver(garbled, over), OutcomeOver(garbled, std::nullopt))
              << tree << at << ' ' << int{byte};
        }
      }
    }
  }
}

TEST(WalkingRoute, ANameReadOverAnotherOfTheSameSizeIsItsOwn) {
  // The second of each pair is, in UTF-16, as long as the first one's UTF-8.
  // A property's name, and a trait's.
  const std::pair<std::string, std::string> pairs[] = {
      {"Name", "Nape"},
      {"\u00e9", "\u00c3\u00a9"},
      {"ab", "\u00e9"},
      {"Names", "Namet"},
      {"aNames", "bNames"},
      {"LongerName", "LongerNamf"},
      {"EightCh1", "EightCh2"},
      {"xSeventeenCharsAb", "ySeventeenCharsAb"},
      // Names are compared in blocks whose last overlaps those before: a difference in each part
      // of each length, and a character above ASCII where a block begins, overlaps or ends.
      {"Five5", "Fivf5"},
      {"Seven77", "Seven78"},
      {"Seven77", "Sfven77"},
      {"abc\u00e9", "abc\u00c3\u00a9"},
      {"Thirteen_1234", "Thirteen_1235"},
      {"Thirteen_1234", "Thirtefn_1234"},
      {"Thirteen_1234", "Thirtden_1234"},
      {"Thirteen_123\u00e9", "Thirteen_123\u00c3\u00a9"},
      {"\u00e9irteen_1234", "\u00c3\u00a9irteen_1234"},
      {"Sixteen_Chars_Ab", "Sixteen_Chars_Ac"},
      {"Sixteen_Chars_Ab", "Sixteen_Dhars_Ab"},
      {"CompletionResult1", "CompletionResult2"},
      {"CompletionResult1", "CompletionResulu1"},
      {"CompletionResult1", "Cpmpletion_esult1"},
      {"Thirty_three_chars_long_name_abcd", "Thirty_three_chars_long_name_abce"},
      {"Thirty_three_chars_long_name_abcd", "Thirty_three_chaRs_long_name_abcd"},
      {"Thirty_three_chars_long_name_abcd", "Thirty_Three_chars_long_name_abcd"},
      {"Thirty_three_cha\u00e9s_long_name_abc", "Thirty_three_cha\u00c3\u00a9s_long_name_abc"}};
  for (const auto& [first, second] : pairs) {
    for (const auto& [before, after] : {std::pair(first, second), std::pair(second, first)}) {
      std::optional<Unit> reused = With(Composite{{before, 1u}}, before, 1u);
      const Unit tree = With(Composite{{after, 2u}}, after, 2u);
      ReadUnitFromBlob(RouteOf(tree), reused);
      EXPECT_EQ(reused, tree) << after;
      ReadUnitFromBlob(RouteOf(tree), reused);
      EXPECT_EQ(reused, tree) << after;
    }
  }
}

// The route of a composite whose properties come in the order given, as a peer may send them.
Blob CompositeRoute(std::initializer_list<Property> properties) {
  Blob blob = FromHex("55 43");
  for (const Property& property : properties) {
    const Blob one = RouteOf(Composite{property});
    blob.insert(blob.end(), one.begin() + 2, one.end() - 1);
  }
  blob.insert(blob.end(), {'E'});
  return blob;
}

TEST(WalkingRoute, ARowOverTheLastIsInOrderWhateverItsNames) {
  // Each row is read over the one before it, as a report's rows are.
  const std::vector<std::pair<Blob, Unit>> rows = {
      {CompositeRoute({{"a", 1u}, {"b", 2u}, {"c", 3u}}),
       Composite{{"a", 1u}, {"b", 2u}, {"c", 3u}}},
      {CompositeRoute({{"a", 4u}, {"b", 5u}, {"c", 6u}}),
       Composite{{"a", 4u}, {"b", 5u}, {"c", 6u}}},
      // The same count, a name changed in the middle, and out of order.
      {CompositeRoute({{"a", 1u}, {"d", 2u}, {"c", 3u}}),
       Composite{{"a", 1u}, {"c", 3u}, {"d", 2u}}},
      // The same names, each in another place.
      {CompositeRoute({{"d", 1u}, {"c", 2u}, {"a", 3u}}),
       Composite{{"a", 3u}, {"c", 2u}, {"d", 1u}}},
      // Fewer, the first unchanged; then one name twice, of which the last stays.
      {CompositeRoute({{"a", 7u}, {"c", 8u}}), Composite{{"a", 7u}, {"c", 8u}}},
      {CompositeRoute({{"c", 1u}, {"c", 2u}}), Composite{{"c", 2u}}},
      // More than before, the new one sorting first.
      {CompositeRoute({{"c", 1u}, {"b", 2u}, {"a", 3u}}),
       Composite{{"a", 3u}, {"b", 2u}, {"c", 1u}}},
      // A name that is not ASCII, then the same again.
      {CompositeRoute({{"\u00e9", 1u}, {"b", 2u}, {"a", 3u}}),
       Composite{{"a", 3u}, {"b", 2u}, {"\u00e9", 1u}}},
      {CompositeRoute({{"\u00e9", 1u}, {"b", 2u}, {"a", 3u}}),
       Composite{{"a", 3u}, {"b", 2u}, {"\u00e9", 1u}}},
  };
  std::optional<Unit> reused;
  for (const auto& [blob, tree] : rows) {
    ReadUnitFromBlob(blob, reused);
    ASSERT_EQ(reused, tree);
    // Written back in name order, as the tree itself is.
    EXPECT_EQ(RouteOf(*reused), RouteOf(tree));
  }

  // A read that fails leaves nothing half in order to be read over.
  EXPECT_ERROR(Corrupted,
               ReadUnitFromBlob(Blob(rows[2].first.begin(), rows[2].first.end() - 1), reused));
  EXPECT_FALSE(reused);
}

TEST(WalkingRoute, TraitsReadOverThoseBeforeAreAsIfAddedInTheirOrder) {
  using Traits = std::initializer_list<Trait>;
  const Traits rows[] = {
      {{"Is", u"A"}},
      {{"Is", u"B"}},
      // More than before, then the same names in the other order.
      {{"Is", u"B"}, {"Nil", {}}},
      {{"Nil", {}}, {"Is", u"B"}},
      // Values of one name out of order, and equal ones, next to each other or apart.
      {{"Tag", 2u}, {"Tag", 1u}},
      {{"Tag", 1u}, {"Tag", 1u}},
      {{"Tag", 1u}, {"Tag", 2u}, {"Tag", 1u}},
      {{"Tag", 1u}, {"Tag", 2u}, {"Tag", 3u}},
      // A value with traits of its own, then without them, then none at all.
      {{"Is", With(u"x", "Nil")}},
      {{"Is", u"x"}},
      {},
      {{"Is", u"A"}},
  };
  std::optional<Unit> reused;
  for (const Traits& traits : rows) {
    Unit added;
    for (const Trait& trait : traits)
      added.AddTrait(trait.Name, trait.Value);
    const Blob blob = TraitRoute(traits);
    ReadUnitFromBlob(blob, reused);
    // The bytes pin the order, which equality does not look at within a name.
    EXPECT_EQ(RouteOf(*reused), RouteOf(added)) << added;
    EXPECT_EQ(RouteOf(*ReadUnitFromBlob(blob)), RouteOf(added)) << added;
  }
}

}  // namespace
}  // namespace Por
