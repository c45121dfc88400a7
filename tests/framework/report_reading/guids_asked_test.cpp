#include "framework/report_reading/guids_asked.h"

#include <vector>

#include <gtest/gtest.h>

namespace CommandLine {
namespace {

using Common::Guid;
using Common::MakeGuid;

// Each byte of a GUID orders it in its turn, the first of Data4 above the last, as its text does.
constexpr Guid First = MakeGuid("00000001-0000-0000-0000-000000000000");
constexpr Guid Second = MakeGuid("00000000-0002-0000-0000-000000000000");
constexpr Guid Third = MakeGuid("00000000-0000-0003-0000-000000000000");
constexpr Guid Fourth = MakeGuid("00000000-0000-0000-0400-000000000000");
constexpr Guid Fifth = MakeGuid("00000000-0000-0000-0000-000000000005");
constexpr Guid NotAsked = MakeGuid("00000000-0000-0000-0000-000000000006");

TEST(GuidsAsked, KeepsTheFirstOfTwinsWhereItWasGivenAndFindsEachThere) {
  const GuidsAsked asked(std::vector{First, Fifth, Third, First, Second, Fifth, Fourth});

  EXPECT_EQ(std::vector(asked.InOrder().begin(), asked.InOrder().end()),
            (std::vector{First, Fifth, Third, Second, Fourth}));
  const std::pair<Guid, std::optional<std::size_t>> places[] = {
      {First, 0}, {Fifth, 1}, {Third, 2}, {Second, 3}, {Fourth, 4}, {NotAsked, std::nullopt}};
  for (const auto& [guid, place] : places)
    EXPECT_EQ(asked.Find(guid), place) << Common::GuidToString(guid);

  std::vector<Guid> ascending;
  asked.ForEachAscending([&](const Guid& guid) { ascending.push_back(guid); });
  EXPECT_EQ(ascending, (std::vector{Fifth, Fourth, Third, Second, First}));

  EXPECT_TRUE(GuidsAsked().empty());
  EXPECT_EQ(GuidsAsked().Find(First), std::nullopt);
}

}  // namespace
}  // namespace CommandLine
