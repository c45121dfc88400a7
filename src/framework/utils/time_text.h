#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/common/shown_value.h"
#include "base/common/time/date_time.h"

// Dates and times in the one form that the command line has, whatever the user's language.

namespace CommandLine::Utils {

/// "31.12.2020"
std::u16string DateToText(const Common::DateTime& time);

/// "31.12.2020 23:59:00" for seconds since 1970, in local time. Empty for 0, which means "never",
/// and for a time that no calendar reaches.
std::u16string FormatDateTime(std::int64_t time);
std::u16string FormatDateTimeUtc(std::int64_t time);
/// Either of them, appended to `out`, so that a table can keep its cells from row to row.
void AppendDateTime(std::u16string& out, std::int64_t time, Common::TimeKind kind);

/// A duration as "25:01:01". A negative one, which comes of clocks that differ, is shown as none.
std::u16string FormatTime(std::int64_t seconds);
void AppendTime(std::u16string& out, std::int64_t seconds);

/// Whether the text begins with "day.month.year" of a day that exists.
bool IsValidDateText(std::u16string_view text);

/// Adds the zeros that FormatDateTime would write: "1.2.2024 9:30" gives "01.02.2024 09:30". A text
/// that does not begin with a date stays as it is.
std::u16string PadDateText(std::u16string_view text);

/// A number of seconds, or of hours or minutes if the text ends in 'h' or 'm' ('s' says seconds);
/// fractions of a second are dropped. Throws Code::InvalidValue without a number, with anything but
/// that unit after it, or for a span that does not fit.
/// The refusal quotes the text as `shown` shows it.
std::uint32_t ParseTimeSpanSeconds(std::u16string_view text, const Common::ShownOnAsking& shown);

}  // namespace CommandLine::Utils
