/*
 * Keeps an instant in two forms that must agree: the seconds since 1970, and the std::tm fields on
 * the value's own clock. Set and the additions of whole seconds or more edit the fields and end in
 * Normalize, where the C library rolls them over and recomputes the seconds. The constructor from
 * seconds goes the other way, through BreakDown. Failures end in Invalidate, and the additions do
 * nothing to an invalid value.
 */
#include "base/common/time/date_time.h"

#include <chrono>
#include <utility>

#include "base/common/safe_assert.h"

namespace Common {
namespace {

constexpr std::int64_t MinSeconds = -11'644'473'600;
constexpr std::int64_t MaxSeconds = 922'337'189'107'199;
constexpr std::uint32_t NanosecondsPerSecond = 1'000'000'000;
constexpr int HoursPerDay = 24;
constexpr int MinutesPerDay = HoursPerDay * 60;
constexpr int SecondsPerDay = MinutesPerDay * 60;
constexpr int MonthsPerYear = 12;
constexpr int TmBaseYear = 1900;

// The Gregorian calendar repeats itself exactly after this long.
constexpr int YearsPerCycle = 400;
constexpr int DaysPerCycle = 146'097;

struct Division {
  std::int64_t Quotient;
  int Remainder;
};

/// Rounds down, so that the remainder is never negative.
Division FloorDivide(std::int64_t value, int divisor) {
  // Division in C++ rounds towards zero: -1 by 12 gives 0 and -1, which is turned into -1 and 11.
  const auto remainder = static_cast<int>(value % divisor);
  if (remainder < 0)
    return {value / divisor - 1, remainder + divisor};
  return {value / divisor, remainder};
}

bool IsInRange(std::int64_t seconds) {
  return seconds >= MinSeconds && seconds <= MaxSeconds;
}

bool BreakDown(TimeKind kind, std::time_t seconds, std::tm& fields) {
  return kind == TimeKind::Local ? localtime_r(&seconds, &fields) : gmtime_r(&seconds, &fields);
}

}  // namespace

DateTime::DateTime(TimeKind kind, std::int64_t seconds, std::uint32_t nanoseconds)
  : Seconds(seconds), Nanoseconds(nanoseconds), Kind(kind) {
  if (!IsInRange(seconds) || nanoseconds >= NanosecondsPerSecond || !BreakDown(kind, seconds, Tm))
    Invalidate();
}

DateTime::DateTime(TimeKind kind, const CalendarTime& time) : Kind(kind) {
  Set(time);
}

DateTime DateTime::Now() {
  using namespace std::chrono;
  // Rounding down keeps now - whole from being negative, even for a clock set before 1970, so it
  // fits the unsigned nanoseconds.
  const auto now = floor<milliseconds>(system_clock::now().time_since_epoch());
  const auto whole = floor<seconds>(now);
  return {TimeKind::Local, whole.count(),
          static_cast<std::uint32_t>(nanoseconds(now - whole).count())};
}

DateTime DateTime::Min() {
  return {TimeKind::Utc, MinSeconds};
}

DateTime DateTime::Max() {
  return {TimeKind::Utc, MaxSeconds, NanosecondsPerSecond - 1};
}

void DateTime::Set(const CalendarTime& time) {
  // Months count from 0 here. Month 13 gives one more year and month 0; month 0 gives one year
  // less and month 11.
  const auto [years, month] = FloorDivide(std::int64_t{time.Month} - 1, MonthsPerYear);
  Tm.tm_mon = month;
  Tm.tm_mday = time.Day;
  Tm.tm_hour = time.Hour;
  Tm.tm_min = time.Minute;
  Tm.tm_sec = time.Second;
  Tm.tm_isdst = time.IsDst;
  Nanoseconds = 0;
  Normalize(years + time.Year - TmBaseYear);
  // Comes after Normalize, because it needs a valid value and may carry whole seconds into the
  // fields.
  AddNanoseconds(time.Nanoseconds);
}

void DateTime::AddNanoseconds(std::int64_t nanoseconds) {
  if (!IsValid())
    return;
  // Both divisions round down, so the fraction stays within one second. Adding -1,500,000,000 to
  // 900,000,000 splits into -2 seconds and 500,000,000; the sum of 1,400,000,000 carries 1 and
  // leaves 400,000,000, so one second is taken off.
  const auto [seconds, fraction] = FloorDivide(nanoseconds, NanosecondsPerSecond);
  const auto [carry, sum] = FloorDivide(Nanoseconds + fraction, NanosecondsPerSecond);
  Nanoseconds = sum;
  if (seconds + carry != 0)
    AddSeconds(seconds + carry);
}

void DateTime::AddSeconds(std::int64_t seconds) {
  AddToField(&std::tm::tm_sec, seconds, SecondsPerDay);
}

void DateTime::AddMinutes(std::int64_t minutes) {
  AddToField(&std::tm::tm_min, minutes, MinutesPerDay);
}

void DateTime::AddHours(std::int64_t hours) {
  AddToField(&std::tm::tm_hour, hours, HoursPerDay);
}

void DateTime::AddDays(std::int64_t days) {
  if (!IsValid())
    return;
  // Whole cycles go into the year, so that any count of days fits the 32-bit fields.
  Tm.tm_mday += static_cast<int>(days % DaysPerCycle);
  // 146,098 days add one day and 400 years. The year is passed as 64 bits, for Normalize to check
  // before it is narrowed.
  Normalize(Tm.tm_year + days / DaysPerCycle * YearsPerCycle);
}

int DateTime::GetSecond() const {
  return Fields().tm_sec;
}

int DateTime::GetMinute() const {
  return Fields().tm_min;
}

int DateTime::GetHour() const {
  return Fields().tm_hour;
}

int DateTime::GetDay() const {
  return Fields().tm_mday;
}

int DateTime::GetMonth() const {
  return Fields().tm_mon + 1;
}

int DateTime::GetYear() const {
  return Fields().tm_year + TmBaseYear;
}

const std::tm& DateTime::Fields() const {
  SAFE_ASSERT(IsValid());
  return Tm;
}

// Splits the count into whole days and a rest below one day, so the field cannot overflow: -1 hour
// becomes 23 hours more and one day less. AddDays then normalizes both at once. Since tm_isdst
// keeps what the last normalization set, mktime reads the new local fields under the old value's
// daylight saving.
void DateTime::AddToField(int std::tm::*field, std::int64_t count, int countPerDay) {
  if (!IsValid())
    return;
  const auto [days, rest] = FloorDivide(count, countPerDay);
  Tm.*field += rest;
  AddDays(days);
}

void DateTime::Normalize(std::int64_t yearsSince1900) {
  if (!std::in_range<int>(yearsSince1900))
    return Invalidate();
  Tm.tm_year = static_cast<int>(yearsSince1900);

  // -1 is both the failure and the last second of 1969; only a success sets the weekday.
  Tm.tm_wday = -1;
  // Besides returning the seconds, both calls rewrite Tm with every field in its range, which is
  // what the getters show.
  Seconds = Kind == TimeKind::Local ? std::mktime(&Tm) : timegm(&Tm);
  if (Tm.tm_wday == -1 || !IsInRange(Seconds))
    Invalidate();
}

// Kind is kept, so that a later Set works on the same clock.
void DateTime::Invalidate() {
  Tm = {};
  Seconds = InvalidSeconds;
  Nanoseconds = 0;
}

}  // namespace Common
