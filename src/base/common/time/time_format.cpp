/*
 * Writes and reads dates through ICU, with its calendar as a carrier of fields. Format copies the
 * fields of a DateTime into a calendar on the same clock; Parse lets ICU fill a local calendar and
 * builds a DateTime from its fields. Each call gets its own calendar from MakeCalendar, whose
 * locale is chosen once per process. The log functions share one formatter for each form, built at
 * its first use.
 */
#include "base/common/time/time_format.h"

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>

#include "base/common/icu_text.h"
#include "base/common/safe_assert.h"
#include "messages/core.h"

namespace Common {
namespace {

icu::DateFormat::EStyle ToIcuStyle(TimeStyle style) {
  switch (style) {
    case TimeStyle::Medium:
      return icu::DateFormat::kMedium;
    case TimeStyle::Long:
      return icu::DateFormat::kLong;
    case TimeStyle::Full:
      return icu::DateFormat::kFull;
    default:
      return icu::DateFormat::kShort;
  }
}

icu::DateFormat* CreateDateFormat(TimeStyle style, TimeFields fields) {
  switch (fields) {
    case TimeFields::Date:
      return icu::DateFormat::createDateInstance(ToIcuStyle(style));
    case TimeFields::Time:
      return icu::DateFormat::createTimeInstance(ToIcuStyle(style));
    default:
      return icu::DateFormat::createDateTimeInstance(ToIcuStyle(style), icu::DateFormat::kMedium);
  }
}

// Only the status matters, warnings included: U_ZERO_ERROR means that ICU has data for this very
// locale, U_USING_DEFAULT_WARNING that it fell back to its general data.
UErrorCode TryCalendar(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::GregorianCalendar calendar(locale, status);
  return status;
}

/// The default locale, unless ICU knows nothing of it and does better with the catalog's.
icu::Locale ChooseCalendarLocale() {
  const icu::Locale& preferred = icu::Locale::getDefault();
  const UErrorCode preferredStatus = TryCalendar(preferred);
  if (U_SUCCESS(preferredStatus) && preferredStatus != U_USING_DEFAULT_WARNING)
    return preferred;

  const icu::Locale ofCatalog(Messages::GetText(Msg::LocaleName));
  const UErrorCode status = TryCalendar(ofCatalog);
  // The catalog's locale wins with an exact match, or with any success when the preferred one
  // failed outright. If the preferred one merely fell back to general data and the catalog's also
  // gives a warning, the preferred one stays.
  const bool isBetter = status == U_ZERO_ERROR || (U_SUCCESS(status) && U_FAILURE(preferredStatus));
  return isBetter ? ofCatalog : preferred;
}

/// A calendar that stands at 1970-01-01 00:00:00 on the clock of `kind`.
icu::GregorianCalendar MakeCalendar(TimeKind kind) {
  // Chosen at the first call; a later change of the default locale or of the catalog's language
  // has no effect here.
  static const icu::Locale locale = ChooseCalendarLocale();
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(locale, status);
  SAFE_ASSERT(U_SUCCESS(status));
  // In the local zone, a UTC time could fall into the hour that daylight saving skips.
  if (kind == TimeKind::Utc)
    calendar.setTimeZone(*icu::TimeZone::getGMT());
  // A new calendar stands at the current time. Without this, fields that a format lacks would come
  // from today in Parse, and the current milliseconds would stay in Format.
  calendar.clear();
  return calendar;
}

}  // namespace

// Keeps the ICU types out of the header.
struct TimeFormat::Icu {
  std::unique_ptr<icu::DateFormat> Format;
};

TimeFormat::TimeFormat(TimeStyle style, TimeFields fields) : Impl(std::make_unique<Icu>()) {
  Impl->Format.reset(CreateDateFormat(style, fields));
  SAFE_ASSERT(Impl->Format != nullptr);
}

// Defined here because unique_ptr needs the complete Icu to delete it.
TimeFormat::~TimeFormat() = default;

std::u16string TimeFormat::Format(const DateTime& time) const {
  if (!time.IsValid() || !Impl->Format)
    return {};
  icu::GregorianCalendar calendar = MakeCalendar(time.GetKind());
  // ICU counts months from 0, DateTime from 1. The format shows the time in the calendar's own
  // zone, so UTC fields come out unshifted.
  calendar.set(time.GetYear(), time.GetMonth() - 1, time.GetDay(), time.GetHour(), time.GetMinute(),
               time.GetSecond());
  icu::UnicodeString text;
  icu::FieldPosition ignored;
  return FromIcu(Impl->Format->format(calendar, text, ignored));
}

DateTime TimeFormat::Parse(std::u16string_view text) const {
  if (!Impl->Format)
    return {};
  icu::GregorianCalendar calendar = MakeCalendar(TimeKind::Local);
  icu::ParsePosition position;
  Impl->Format->parse(ToIcu(text), calendar, position);
  // The position stays at 0 when parsing fails. Otherwise it stands after what was read, and any
  // text behind it is ignored.
  if (position.getIndex() == 0)
    return {};

  UErrorCode status = U_ZERO_ERROR;
  // ICU calls do nothing once status holds a failure, so one test after the last field covers them
  // all. IsDst stays negative, which lets the zone decide.
  const CalendarTime fields{.Year = calendar.get(UCAL_YEAR, status),
                            .Month = calendar.get(UCAL_MONTH, status) + 1,
                            .Day = calendar.get(UCAL_DATE, status),
                            .Hour = calendar.get(UCAL_HOUR_OF_DAY, status),
                            .Minute = calendar.get(UCAL_MINUTE, status),
                            .Second = calendar.get(UCAL_SECOND, status)};
  return U_SUCCESS(status) ? DateTime(TimeKind::Local, fields) : DateTime();
}

std::u16string FormatLogTime(const DateTime& time, bool longForm) {
  if (longForm) {
    // Built only when this form is first asked for; it keeps the default locale of that moment.
    static const TimeFormat longFormat(TimeStyle::Long, TimeFields::DateAndTime);
    return longFormat.Format(time);
  }
  static const TimeFormat shortFormat(TimeStyle::Short, TimeFields::DateAndTime);
  return shortFormat.Format(time);
}

std::u16string FormatLogTime(std::int64_t seconds) {
  return FormatLogTime(DateTime(TimeKind::Local, seconds));
}

}  // namespace Common
