#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/common/time/date_time.h"

namespace Common {

enum class TimeStyle { Short, Medium, Long, Full };

/// What a TimeFormat shows. With both, the style is the date's and the time is always medium.
enum class TimeFields { Date, Time, DateAndTime };

/// Writes and reads dates and times the way the default locale does at construction.
/// Costly to construct; its operations may run on several threads at once.
class TimeFormat {
public:
  TimeFormat(TimeStyle style, TimeFields fields);
  ~TimeFormat();

  /// Shows the value's own calendar fields. An invalid value gives the empty text.
  std::u16string Format(const DateTime& time) const;

  /// Reads a local time from the start of `text`; fields that the format lacks are those of
  /// 1970-01-01 00:00:00. The result is invalid when nothing could be read.
  DateTime Parse(std::u16string_view text) const;

private:
  struct Icu;
  std::unique_ptr<Icu> Impl;
};

/// The short or the long date, and the medium time.
std::u16string FormatLogTime(const DateTime& time, bool longForm = false);

/// The local time of `seconds` since 1970-01-01 00:00:00 UTC, with the short date.
std::u16string FormatLogTime(std::int64_t seconds);

}  // namespace Common
