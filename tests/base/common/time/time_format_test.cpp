#include "base/common/time/time_format.h"

#include <gmock/gmock.h>
#include <unicode/timezone.h>

#include "base/common/text_conversion.h"

namespace Common {
namespace {

// The blank before "PM" differs between versions of ICU.
using testing::MatchesRegex;

constexpr std::int64_t Afternoon = 1709219045;  // 2024-02-29 15:04:05 UTC

TEST(TimeFormat, WritesTheLogForms) {
  EXPECT_THAT(Utf16ToUtf8(FormatLogTime(Afternoon)), MatchesRegex("2/29/24, 3:04:05.+PM"));
  EXPECT_THAT(Utf16ToUtf8(FormatLogTime({TimeKind::Utc, Afternoon}, true)),
              MatchesRegex("February 29, 2024.* 3:04:05.+PM"));
  EXPECT_EQ(FormatLogTime(DateTime()), u"");
}

TEST(TimeFormat, KeepsAUtcTimeThatTheLocalZoneSkips) {
  const std::unique_ptr<icu::TimeZone> previous(icu::TimeZone::createDefault());
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Berlin"));
  const TimeFormat format(TimeStyle::Short, TimeFields::Time);
  EXPECT_THAT(Utf16ToUtf8(format.Format({TimeKind::Utc, CalendarTime{2024, 3, 31, 2, 30}})),
              MatchesRegex("2:30.+AM"));
  icu::TimeZone::setDefault(*previous);
}

TEST(TimeFormat, ParsesWithTheEpochForMissingFields) {
  const TimeFormat time(TimeStyle::Medium, TimeFields::Time);
  EXPECT_EQ(time.Parse(time.Format({TimeKind::Utc, Afternoon})).GetUnixTime(), 54245);
  EXPECT_FALSE(time.Parse(u"soon").IsValid());

  const TimeFormat date(TimeStyle::Medium, TimeFields::Date);
  EXPECT_EQ(date.Parse(u"Feb 29, 2024").GetUnixTime(), 1709164800);
  EXPECT_FALSE(date.Parse(u"Feb 1, 1500").IsValid());
}

}  // namespace
}  // namespace Common
