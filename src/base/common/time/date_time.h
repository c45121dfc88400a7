#pragma once

#include <cstdint>
#include <ctime>
#include <limits>

namespace Common {

/// The clock that the calendar fields of a DateTime are read from.
enum class TimeKind { Local = 1, Utc = 2 };

/// Calendar fields as a person writes them. A field outside its range rolls over into the next
/// larger one: month 13 of 2023 is January 2024.
struct CalendarTime {
  int Year = 1970;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  std::int64_t Nanoseconds = 0;
  /// Positive when daylight saving time is in force, 0 when not, negative to let the zone decide.
  int IsDst = -1;
};

/// An instant between Min() and Max(), with its calendar fields in local time or UTC.
///
/// Nothing here throws: an operation that leaves the range makes the value invalid, and it stays
/// so until the next Set. Reading a calendar field of an invalid value fails a safe assertion.
class DateTime {
public:
  /// An invalid value of the local kind.
  DateTime() = default;
  /// `seconds` count from 1970-01-01 00:00:00 UTC; `nanoseconds` are less than one second.
  DateTime(TimeKind kind, std::int64_t seconds, std::uint32_t nanoseconds = 0);
  DateTime(TimeKind kind, const CalendarTime& time);

  /// The local time, in whole milliseconds.
  static DateTime Now();
  /// 1601-01-01 00:00:00 UTC.
  static DateTime Min();
  /// The last nanosecond of the year 29229671, UTC.
  static DateTime Max();

  /// Replaces the instant and keeps the kind.
  void Set(const CalendarTime& time);

  void AddNanoseconds(std::int64_t nanoseconds);
  void AddSeconds(std::int64_t seconds);
  void AddMinutes(std::int64_t minutes);
  void AddHours(std::int64_t hours);
  void AddDays(std::int64_t days);

  bool IsValid() const { return Seconds != InvalidSeconds; }
  TimeKind GetKind() const { return Kind; }
  /// Seconds since 1970-01-01 00:00:00 UTC; the smallest 64-bit number for an invalid value.
  std::int64_t GetUnixTime() const { return Seconds; }
  std::uint32_t GetNanoseconds() const { return Nanoseconds; }

  int GetSecond() const;
  int GetMinute() const;
  int GetHour() const;
  /// The day of the month, from 1.
  int GetDay() const;
  /// From 1 to 12.
  int GetMonth() const;
  int GetYear() const;

private:
  static constexpr std::int64_t InvalidSeconds = std::numeric_limits<std::int64_t>::min();

  const std::tm& Fields() const;
  void AddToField(int std::tm::*field, std::int64_t count, int countPerDay);
  void Normalize(std::int64_t yearsSince1900);
  void Invalidate();

  std::tm Tm{};
  std::int64_t Seconds = InvalidSeconds;
  std::uint32_t Nanoseconds = 0;
  TimeKind Kind = TimeKind::Local;
};

}  // namespace Common
