#include "data/por/unit_reader.h"

#include <algorithm>
#include <array>
#include <functional>

#include "data/por/walking_route.h"
#include "tests/data/por/test_routes.h"
#include "tests/data/por/test_units.h"

namespace Por {
namespace {

using namespace Util;

/// A unit's route, or the text of the error: the route pins the order of traits too.
using Outcome = std::pair<std::optional<Blob>, std::u16string>;

Outcome OutcomeOf(const std::function<const Unit*()>& read) {
  const Unit* unit = nullptr;
  const Common::Error error = Testing::ErrorOf([&] { unit = read(); });
  if (error)
    return {std::nullopt, std::u16string(error.GetText())};
  return {unit ? std::optional(RouteOf(*unit)) : std::nullopt, u""};
}

Outcome ReadAlone(const Blob& blob) {
  std::optional<Unit> unit;
  return OutcomeOf([&] {
    ReadUnitFromBlob(blob, unit);
    return unit ? &*unit : nullptr;
  });
}

Outcome ReadWith(UnitReader& reader, const Blob& blob) {
  return OutcomeOf([&] { return reader.Read(blob); });
}

/// Texts are copied in blocks whose last overlaps those before: sizes at each edge of those.
constexpr std::array<std::size_t, 8> TextSizes = {0, 1, 3, 5, 8, 12, 17, 20};

/// A row with a leaf of every kind, nested as records are.
Unit Row(std::uint32_t n) {
  const Common::Error failure = n % 2 == 0 ? Common::Error() : Common::Error(0x40004 + n % 3);
  return With(Composite{{"Id", Common::Guid{n}},
                        {"Name", std::u16string(TextSizes[n % TextSizes.size()], u'a' + n)},
                        {"Flag", n % 2 == 0},
                        {"Small", std::uint8_t(n)},
                        {"Signed", std::int8_t(-n)},
                        {"Half", std::uint16_t(n)},
                        {"SignedHalf", std::int16_t(-n)},
                        {"Count", n},
                        {"Delta", -std::int32_t(n)},
                        {"Size", std::uint64_t{n} << 40},
                        {"Time", std::int64_t{n} * -1000},
                        {"Ratio", n / 4.0},
                        {"Bytes", Blob(n % 3, 0xAB)},
                        {"None", Unit()},
                        {"Result", failure},
                        {"Details", Composite{{"Sources", Array{Composite{{"Path", u"/etc"}},
                                                                With(u"/home", "Mark", n)}}}}},
              "Is", u"Row");
}

// A reader learns the shape of a row and reads the next rows of that shape in place: each row, of
// that shape or another, and each damaged one, must read as it reads alone.
TEST(UnitReader, ReadsEachUnitAsItReadsAlone) {
  std::vector<Blob> rows;
  for (std::uint32_t n = 0; n < 12; ++n)
    rows.push_back(RouteOf(Row(n)));
  // A flag of another byte than the writer's.
  Blob flag = RouteOf(Row(2));
  const Blob flagged = RouteOf(Composite{{"Flag", true}});
  const auto at = std::ranges::search(flag, Blob(flagged.begin() + 2, flagged.end() - 1));
  ASSERT_FALSE(at.empty());
  flag[static_cast<std::size_t>(at.end() - flag.begin()) - 2] = 2;
  rows.push_back(flag);
  // Other shapes: a third element, a leaf of another kind, a name of the same size, traits of
  // one name whose values change their order or are equal, nothing, and a row again.
  Unit longer = Row(3);
  longer.Set("Details.Sources", Array{u"a", u"b", u"c"});
  rows.push_back(RouteOf(longer));
  Unit other = Row(3);
  other.Set("Count", Unit());
  rows.push_back(RouteOf(other));
  rows.push_back(RouteOf(Row(3)));
  Blob renamed = rows.back();
  std::ranges::replace(renamed, std::uint8_t{'Z'}, std::uint8_t{'Y'});  // "Size" to "SiYe"
  rows.push_back(renamed);
  rows.push_back(TraitRoute({{"Tag", 1u}, {"Tag", 2u}}));
  rows.push_back(TraitRoute({{"Tag", 2u}, {"Tag", 1u}}));
  rows.push_back(TraitRoute({{"Tag", 1u}, {"Tag", 1u}}));
  for (int i = 0; i < 2; ++i)
    rows.push_back(TraitRoute({{"Tag", Common::Error(0x40004)}, {"Tag", Common::Error()}}));
  rows.push_back({});
  rows.push_back(RouteOf(Row(4)));
  rows.push_back(RouteOf(Row(5)));

  UnitReader reader;
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(ReadWith(reader, rows[i]), ReadAlone(rows[i])) << i;

  // Damaged, each read over the row before it.
  const Blob& last = rows[1];
  const auto check = [&](const Blob& damaged, const std::string& what) {
    UnitReader fresh;
    fresh.Read(rows[0]);
    EXPECT_EQ(ReadWith(fresh, damaged), ReadAlone(damaged)) << what;
    return fresh;
  };
  for (std::size_t size = 0; size < last.size(); ++size) {
    // And then the whole row again.
    UnitReader fresh =
        check(Blob(last.begin(), last.begin() + static_cast<std::ptrdiff_t>(size)), "cut");
    EXPECT_EQ(ReadWith(fresh, last), ReadAlone(last)) << size;
  }
  for (std::size_t at = 0; at < last.size(); ++at) {
    for (const std::uint8_t byte : {0x00, 0x45, 0xFF}) {
      Blob garbled = last;
      garbled[at] = byte;
      check(garbled, std::to_string(at) + " " + std::to_string(byte));
    }
  }
}

}  // namespace
}  // namespace Por
