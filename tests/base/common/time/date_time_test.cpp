#include "base/common/time/date_time.h"

#include <gtest/gtest.h>

#include "base/common/format.h"
#include "tests/support/scoped_variable.h"

namespace Common {
namespace {

constexpr auto Huge = std::numeric_limits<std::int64_t>::max();

std::u16string Show(const DateTime& time) {
  if (!time.IsValid())
    return u"invalid";
  return Format(u"{0}-{1}-{2} {3}:{4}:{5}", time.GetYear(), time.GetMonth(), time.GetDay(),
                time.GetHour(), time.GetMinute(), time.GetSecond());
}

DateTime Utc(const CalendarTime& time) {
  return {TimeKind::Utc, time};
}

TEST(DateTime, IsValidWithinItsRangeOnly) {
  EXPECT_EQ(Show(DateTime::Min()), u"1601-1-1 0:0:0");
  EXPECT_EQ(Show(DateTime::Max()), u"29229671-12-31 23:59:59");
  EXPECT_FALSE(DateTime(TimeKind::Utc, -11644473601).IsValid());
  EXPECT_FALSE(DateTime(TimeKind::Utc, 922337189107200).IsValid());
  EXPECT_FALSE(Utc({.Year = 1600, .Month = 12, .Day = 31}).IsValid());
  EXPECT_FALSE(Utc({.Year = std::numeric_limits<int>::min()}).IsValid());
  EXPECT_EQ(Utc({1969, 12, 31, 23, 59, 59}).GetUnixTime(), -1);
}

TEST(DateTime, RollsFieldsOver) {
  EXPECT_EQ(Show(Utc({2023, 13})), u"2024-1-1 0:0:0");
  EXPECT_EQ(Show(Utc({2023, 0})), u"2022-12-1 0:0:0");
  EXPECT_EQ(Show(Utc({.Year = 2023, .Month = 2, .Day = 30, .Nanoseconds = -1})),
            u"2023-3-1 23:59:59");
}

TEST(DateTime, Adds) {
  DateTime time = Utc({.Year = 2024, .Month = 3, .Nanoseconds = 600'000'000});
  time.AddSeconds(-1);
  EXPECT_EQ(Show(time), u"2024-2-29 23:59:59");
  time.AddNanoseconds(1'500'000'000);
  EXPECT_EQ(Show(time), u"2024-3-1 0:0:1");
  EXPECT_EQ(time.GetNanoseconds(), 100'000'000u);
  time.AddHours(-25);
  time.AddMinutes(1500 + 61);
  EXPECT_EQ(Show(time), u"2024-3-1 1:1:1");

  const std::int64_t before = time.GetUnixTime();
  time.AddDays(5'000'000'000);
  EXPECT_EQ(time.GetUnixTime() - before, 5'000'000'000 * 86400);
}

TEST(DateTime, StaysInvalidOnceItLeavesTheRange) {
  for (const auto add : {&DateTime::AddSeconds, &DateTime::AddHours, &DateTime::AddDays}) {
    for (const std::int64_t count : {Huge, -Huge - 1}) {
      DateTime time = Utc({2024});
      (time.*add)(count);
      (time.*add)(1);
      EXPECT_FALSE(time.IsValid());
    }
  }
}

TEST(DateTime, LocalTimeFollowsTheZone) {
  {
    const Testing::ScopedVariable zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    DateTime time(TimeKind::Local, CalendarTime{2024, 3, 31, 1, 30});
    EXPECT_EQ(time.GetUnixTime(), 1711845000);
    time.AddHours(1);
    EXPECT_EQ(Show(time), u"2024-3-31 3:30:0");
    EXPECT_EQ(Show({TimeKind::Local, 1711845000}), u"2024-3-31 1:30:0");
    EXPECT_EQ(Show({TimeKind::Utc, 1711845000}), u"2024-3-31 0:30:0");
  }
  tzset();
}

TEST(DateTime, NowIsLocalAndInWholeMilliseconds) {
  const std::time_t before = std::time(nullptr);
  const DateTime now = DateTime::Now();
  EXPECT_GE(now.GetUnixTime(), before);
  EXPECT_EQ(now.GetKind(), TimeKind::Local);
  EXPECT_EQ(now.GetNanoseconds() % 1'000'000, 0u);
}

}  // namespace
}  // namespace Common
