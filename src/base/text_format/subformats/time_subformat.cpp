#include <cmath>
#include <map>
#include <utility>

#include "base/common/time/time_format.h"
#include "base/text_format/number_text.h"
#include "base/text_format/subformats/subformat.h"
#include "base/text_format/time_span_format.h"

namespace TextFormat {
namespace {

using Common::TimeFields;
using Common::TimeStyle;

TimeStyle ReadStyle(std::u16string_view word) {
  if (word == u"short")
    return TimeStyle::Short;
  if (word == u"medium")
    return TimeStyle::Medium;
  if (word == u"long")
    return TimeStyle::Long;
  SAFE_ASSERT(word == u"full");
  return TimeStyle::Full;
}

void AppendTime(std::u16string& result, const Placeholder& placeholder, TimeFields fields) {
  thread_local std::map<std::pair<TimeStyle, TimeFields>, Common::TimeFormat> formats;
  const TimeStyle style = ReadStyle(Details::TrimSpaces(placeholder.Style));
  if (const auto* time = placeholder.Expect<Common::DateTime>())
    result += formats.try_emplace({style, fields}, style, fields).first->second.Format(*time);
}

/// The low 32 bits of the whole part.
template <class Number>
std::uint32_t ToMilliseconds(Number value) {
  if constexpr (std::is_integral_v<Number>)
    return static_cast<std::uint32_t>(value);
  else
    return std::abs(value) < 0x1p63 ? ToMilliseconds(static_cast<std::int64_t>(value)) : 0;
}

}  // namespace

void DateSubformat(std::u16string& result, const Placeholder& placeholder) {
  AppendTime(result, placeholder, TimeFields::Date);
}

void TimeSubformat(std::u16string& result, const Placeholder& placeholder) {
  AppendTime(result, placeholder, TimeFields::Time);
}

void DateTimeSubformat(std::u16string& result, const Placeholder& placeholder) {
  AppendTime(result, placeholder, TimeFields::DateAndTime);
}

void TimeSpanSubformat(std::u16string& result, const Placeholder& placeholder) {
  placeholder.WithNumber([&](auto value) { result += FormatTimeSpan(ToMilliseconds(value)); });
}

}  // namespace TextFormat
