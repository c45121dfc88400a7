#include "enterprise/command_line/utils/time_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

#include "core/common/text_conversion.h"
#include "enterprise/command_line/utils/parameter_errors.h"
#include "text_format/number_format.h"

namespace CommandLine::Utils {
namespace {

using Common::DateTime;
using Common::TimeKind;

constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr double FirstSpanTooLong = 0x1p32;
constexpr std::u16string_view DateAndTimeShape = u"31.12.2020 23:59:00";
constexpr std::u16string_view ClockShape = u"23:59:00";

/// Appends the number in decimal, with zeros in front of it up to `width` characters.
void AppendZeroPadded(std::u16string& out, std::int64_t number, std::size_t width = 2) {
  constexpr std::int64_t Base = 10;
  // Days, months, hours, minutes and seconds: what dates and times are mostly made of.
  if (width == 2 && number >= 0 && number < Base * Base) {
    const char16_t pair[] = {static_cast<char16_t>(u'0' + number / Base),
                             static_cast<char16_t>(u'0' + number % Base)};
    out.append(pair, 2);
    return;
  }
  std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits;
  const char* start = digits.data();
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  const auto size = static_cast<std::size_t>(end - start);
  out.append(width - std::min(width, size), u'0');
  for (const char* digit = start; digit != end; ++digit)
    out += static_cast<char16_t>(*digit);
}

void AppendDate(std::u16string& out, const DateTime& time) {
  AppendZeroPadded(out, time.GetDay());
  out += u'.';
  AppendZeroPadded(out, time.GetMonth());
  out += u'.';
  AppendZeroPadded(out, time.GetYear(), 4);
}

void AppendClock(std::u16string& out, std::int64_t hours, std::int64_t minutes,
                 std::int64_t seconds) {
  AppendZeroPadded(out, hours);
  out += u':';
  AppendZeroPadded(out, minutes);
  out += u':';
  AppendZeroPadded(out, seconds);
}

std::u16string ClockText(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  std::u16string text;
  text.reserve(ClockShape.size());
  AppendClock(text, hours, minutes, seconds);
  return text;
}

std::u16string DateAndTimeText(TimeKind kind, std::int64_t seconds) {
  const DateTime time(kind, seconds);
  if (seconds == 0 || !time.IsValid())
    return {};
  std::u16string text;
  text.reserve(DateAndTimeShape.size());
  AppendDate(text, time);
  text += u' ';
  AppendClock(text, time.GetHour(), time.GetMinute(), time.GetSecond());
  return text;
}

struct LeadingDate {
  DateTime Day;
  std::size_t Length;
};

std::optional<LeadingDate> ReadLeadingDate(std::u16string_view text) {
  Common::CalendarTime read;
  int length = 0;
  const std::string bytes = Common::Utf16ToUtf8(text);
  if (std::sscanf(bytes.c_str(), "%02d.%02d.%04d%n", &read.Day, &read.Month, &read.Year, &length) !=
      3)
    return std::nullopt;
  const DateTime date(TimeKind::Utc, read);
  const bool exists = date.IsValid() && date.GetDay() == read.Day &&
                      date.GetMonth() == read.Month && date.GetYear() == read.Year;
  if (!exists)
    return std::nullopt;
  return LeadingDate{date, static_cast<std::size_t>(length)};
}

int SecondsPerUnit(char16_t suffix) {
  if (suffix == u'h')
    return SecondsPerHour;
  return suffix == u'm' ? SecondsPerMinute : 1;
}

}  // namespace

std::u16string DateToText(const DateTime& time) {
  std::u16string text;
  AppendDate(text, time);
  return text;
}

std::u16string FormatDateTime(std::int64_t time) {
  return DateAndTimeText(TimeKind::Local, time);
}

std::u16string FormatDateTimeUtc(std::int64_t time) {
  return DateAndTimeText(TimeKind::Utc, time);
}

std::u16string FormatTime(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  return ClockText(seconds / SecondsPerHour, seconds % SecondsPerHour / SecondsPerMinute,
                   seconds % SecondsPerMinute);
}

bool IsValidDateText(std::u16string_view text) {
  return ReadLeadingDate(text).has_value();
}

std::u16string PadDateText(std::u16string_view text) {
  const auto date = ReadLeadingDate(text);
  if (!date)
    return std::u16string(text);
  std::u16string rest(text.substr(date->Length));
  const bool hasShortHour = rest.size() > 2 && rest[0] == u' ' && rest[2] == u':';
  if (hasShortHour)
    rest.insert(1, u"0");
  return DateToText(date->Day) + rest;
}

std::uint32_t ParseTimeSpanSeconds(std::u16string_view text) {
  if (const auto number = TextFormat::NumberFormat().Parse(text)) {
    const double seconds = number->Value * SecondsPerUnit(text.back());
    if (seconds >= 0 && seconds < FirstSpanTooLong)
      return static_cast<std::uint32_t>(seconds);
  }
  throw MakeInvalidValueError(text);
}

}  // namespace CommandLine::Utils
