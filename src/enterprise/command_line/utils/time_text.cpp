#include "enterprise/command_line/utils/time_text.h"

#include <algorithm>
#include <cstdio>

#include "core/common/number_text.h"
#include "enterprise/command_line/utils/parameter_errors.h"
#include "text_format/number_format.h"

namespace CommandLine::Utils {
namespace {

using Common::DateTime;
using Common::TimeKind;

constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr double FirstSpanTooLong = 0x1p32;

std::u16string ZeroPadded(std::int64_t number, std::size_t width = 2) {
  const std::u16string digits = Common::ToDecimalText(number);
  return std::u16string(width - std::min(width, digits.size()), u'0') + digits;
}

std::u16string ClockText(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  return ZeroPadded(hours) + u':' + ZeroPadded(minutes) + u':' + ZeroPadded(seconds);
}

std::u16string DateAndTimeText(TimeKind kind, std::int64_t seconds) {
  const DateTime time(kind, seconds);
  if (seconds == 0 || !time.IsValid())
    return {};
  return DateToText(time) + u' ' + TimeToText(time);
}

int SecondsPerUnit(char16_t suffix) {
  if (suffix == u'h')
    return SecondsPerHour;
  return suffix == u'm' ? SecondsPerMinute : 1;
}

}  // namespace

std::u16string DateToText(const DateTime& time) {
  return ZeroPadded(time.GetDay()) + u'.' + ZeroPadded(time.GetMonth()) + u'.' +
         ZeroPadded(time.GetYear(), 4);
}

std::u16string TimeToText(const DateTime& time) {
  return ClockText(time.GetHour(), time.GetMinute(), time.GetSecond());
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
  Common::CalendarTime read;
  const std::string bytes = Common::Utf16ToUtf8(text);
  if (std::sscanf(bytes.c_str(), "%02d.%02d.%04d", &read.Day, &read.Month, &read.Year) != 3)
    return false;
  const DateTime date(TimeKind::Utc, read);
  return date.IsValid() && date.GetDay() == read.Day && date.GetMonth() == read.Month &&
         date.GetYear() == read.Year;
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
