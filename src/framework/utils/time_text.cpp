#include "framework/utils/time_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

#include "base/common/format.h"
#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "base/text_format/number_format.h"
#include "framework/utils/error_codes.h"
#include "messages/parameters.h"

namespace CommandLine::Utils {
namespace {

using Common::DateTime;
using Common::TimeKind;

constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 3600;
constexpr double FirstSpanTooLong = 0x1p32;

/// Room for the longest text of this file: the hours of the longest span, and its minutes and
/// seconds. Texts are put together here, and then copied out whole.
using ShortText = std::array<char16_t, 2 * std::numeric_limits<std::int64_t>::digits10>;

constexpr std::int64_t Base = 10;

/// Writes a number from 0 to 99 as two digits, and returns where they end.
char16_t* PutTwoDigits(char16_t* out, std::int64_t number) {
  return Common::PutTwoDigits(out, static_cast<unsigned>(number));
}

/// Any other number, for PutNumber. Apart, so that the common numbers need no array.
[[gnu::noinline]] char16_t* PutLongNumber(char16_t* out, std::int64_t number, std::size_t width) {
  std::array<char, std::numeric_limits<std::int64_t>::digits10 + 2> digits;
  const char* const start = digits.data();
  const char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  const auto size = static_cast<std::size_t>(end - start);
  if (size < width)
    out = std::fill_n(out, width - size, u'0');
  return std::copy(start, end, out);
}

/// Writes the number in decimal, with zeros in front of it up to `width` characters, and returns
/// where it ends.
[[gnu::always_inline]] inline char16_t* PutNumber(char16_t* out, std::int64_t number,
                                                  std::size_t width = 2) {
  // Days, months, hours, minutes, seconds and years: what dates and times are mostly made of.
  constexpr std::int64_t Hundred = Base * Base;
  if (width == 2 && number >= 0 && number < Hundred)
    return PutTwoDigits(out, number);
  if (width == 4 && number >= Hundred * Base && number < Hundred * Hundred)
    return PutTwoDigits(PutTwoDigits(out, number / Hundred), number % Hundred);
  return PutLongNumber(out, number, width);
}

[[gnu::always_inline]] inline char16_t* PutDate(char16_t* out, const DateTime& time) {
  out = PutNumber(out, time.GetDay());
  *out++ = u'.';
  out = PutNumber(out, time.GetMonth());
  *out++ = u'.';
  return PutNumber(out, time.GetYear(), 4);
}

[[gnu::always_inline]] inline char16_t* PutClock(char16_t* out, std::int64_t hours,
                                                 std::int64_t minutes, std::int64_t seconds) {
  out = PutNumber(out, hours);
  *out++ = u':';
  out = PutNumber(out, minutes);
  *out++ = u':';
  return PutNumber(out, seconds);
}

void AppendDateAndTime(std::u16string& out, TimeKind kind, std::int64_t seconds) {
  const DateTime time(kind, seconds);
  if (seconds == 0 || !time.IsValid())
    return;
  ShortText text;
  char16_t* end = PutDate(text.data(), time);
  *end++ = u' ';
  end = PutClock(end, time.GetHour(), time.GetMinute(), time.GetSecond());
  out.append(text.data(), static_cast<std::size_t>(end - text.data()));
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
  ShortText text;
  return std::u16string(text.data(), PutDate(text.data(), time));
}

std::u16string FormatDateTime(std::int64_t time) {
  std::u16string text;
  AppendDateAndTime(text, TimeKind::Local, time);
  return text;
}

std::u16string FormatDateTimeUtc(std::int64_t time) {
  std::u16string text;
  AppendDateAndTime(text, TimeKind::Utc, time);
  return text;
}

void AppendDateTime(std::u16string& out, std::int64_t time, TimeKind kind) {
  AppendDateAndTime(out, kind, time);
}

std::u16string FormatTime(std::int64_t seconds) {
  std::u16string text;
  AppendTime(text, seconds);
  return text;
}

void AppendTime(std::u16string& out, std::int64_t seconds) {
  seconds = std::max<std::int64_t>(seconds, 0);
  ShortText text;
  const char16_t* const end =
      PutClock(text.data(), seconds / SecondsPerHour, seconds % SecondsPerHour / SecondsPerMinute,
               seconds % SecondsPerMinute);
  out.append(text.data(), static_cast<std::size_t>(end - text.data()));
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

std::uint32_t ParseTimeSpanSeconds(std::u16string_view text, const Common::ShownOnAsking& shown) {
  // The number is all of the text but its unit: "1h30m" or "10min" is not read as its first part.
  const bool unit = text.ends_with(u'h') || text.ends_with(u'm') || text.ends_with(u's');
  const std::u16string_view digits = unit ? text.substr(0, text.size() - 1) : text;
  if (const auto number = TextFormat::NumberFormat().Parse(digits);
      number && number->Length == digits.size()) {
    const double seconds = number->Value * SecondsPerUnit(text.back());
    if (seconds >= 0 && seconds < FirstSpanTooLong)
      return static_cast<std::uint32_t>(seconds);
  }
  // The refusal says what is taken, as "10min" or "1h30m" would otherwise leave it to guessing.
  throw Common::Error(Code::InvalidValue, Format(Msg::DelayInvalid, shown.Show()));
}

}  // namespace CommandLine::Utils
