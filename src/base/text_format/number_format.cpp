#include "base/text_format/number_format.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include <unicode/decimfmt.h>

#include "base/common/icu_text.h"
#include "base/common/number_text.h"
#include "base/common/safe_assert.h"

namespace TextFormat {
namespace {

template <class Number>
std::u16string FormatWith(const icu::NumberFormat* format, Number value) {
  icu::UnicodeString text;
  return format ? Common::FromIcu(format->format(value, text)) : u"";
}

template <class Number>
std::optional<std::u16string> FormatByPattern(std::u16string_view pattern, Number value) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DecimalFormat format(Common::ToIcu(pattern), status);
  icu::UnicodeString text;
  format.format(value, text, nullptr, status);
  if (U_FAILURE(status))
    return std::nullopt;
  return Common::FromIcu(text);
}

/// Whole numbers below this are exact in a double, and few enough digits to check each length.
constexpr std::uint64_t FirstLongWhole = 1'000'000'000'000'000;
constexpr std::uint64_t Base = 10;
constexpr std::size_t GroupSize = 3;

/// ASCII digits in groups of three, with the separator between them unless it is 0.
void AppendWhole(std::u16string& out, std::uint64_t value, char16_t separator) {
  std::array<char16_t, std::numeric_limits<std::uint64_t>::digits10 * 2> units;
  char16_t* const end = units.data() + units.size();
  char16_t* start = end;
  // A group at a time, the last first.
  constexpr std::uint64_t Thousand = Base * Base * Base;
  for (; value >= Thousand; value /= Thousand) {
    const auto group = static_cast<unsigned>(value % Thousand);
    start -= GroupSize;
    start[0] = static_cast<char16_t>(u'0' + group / (Base * Base));
    Common::PutTwoDigits(start + 1, group % (Base * Base));
    if (separator != 0)
      *--start = separator;
  }
  // The first group, of one to three digits.
  const auto first = static_cast<unsigned>(value);
  if (first >= Base * Base) {
    start -= GroupSize;
    start[0] = static_cast<char16_t>(u'0' + first / (Base * Base));
    Common::PutTwoDigits(start + 1, first % (Base * Base));
  } else if (first >= Base) {
    Common::PutTwoDigits(start -= 2, first);
  } else {
    *--start = static_cast<char16_t>(u'0' + first);
  }
  out.append(start, static_cast<std::size_t>(end - start));
}

/// The separator with which the format writes the whole numbers below FirstLongWhole, 0 for
/// none, if it writes them as AppendWhole does; else nothing. Whether it does is seen by comparing
/// its own texts of 0 and of two numbers of each length, which differ in their last digit: its
/// notation, grouping and rounding can change only with the length of a whole number, and its
/// digits stand each for itself.
std::optional<char16_t> FindWholeNumberSeparator(const icu::NumberFormat* format) {
  if (!format)
    return std::nullopt;
  const std::u16string million = FormatWith(format, 1e6);
  constexpr std::size_t Plain = 7;
  constexpr std::size_t Grouped = 9;
  if (million.size() != Plain && million.size() != Grouped)
    return std::nullopt;
  const char16_t separator = million.size() == Grouped ? million[1] : 0;
  const auto writesAsWe = [&](std::uint64_t number) {
    std::u16string ours;
    AppendWhole(ours, number, separator);
    return FormatWith(format, static_cast<double>(number)) == ours;
  };
  if (!writesAsWe(0))
    return std::nullopt;
  // 1, 12, 123 and on to 123456789012345.
  std::uint64_t number = 0;
  for (std::uint64_t digit = 1; number * Base < FirstLongWhole; digit = (digit + 1) % Base) {
    number = number * Base + digit;
    if (!writesAsWe(number) || !writesAsWe(number + 1))
      return std::nullopt;
  }
  return separator;
}

/// A format of ICU, and what is known of its texts of whole numbers.
class Notation {
public:
  /// See FindWholeNumberSeparator; found when the format first writes a whole number.
  std::optional<char16_t> GetWholeNumberSeparator() {
    if (!WholesSeen.load(std::memory_order_acquire)) {
      const std::lock_guard lock(Seeing);
      if (!WholesSeen.load(std::memory_order_relaxed)) {
        Separator = FindWholeNumberSeparator(Format.get());
        WholesSeen.store(true, std::memory_order_release);
      }
    }
    return Separator;
  }

  std::unique_ptr<icu::NumberFormat> Format;

private:
  std::mutex Seeing;
  std::atomic<bool> WholesSeen = false;
  std::optional<char16_t> Separator;
};

}  // namespace

struct NumberFormat::Icu {
  icu::NumberFormat* GetFormat() { return GetCurrent().Format.get(); }

  /// The one in use, made if it has yet to be: the original, or one of the copies.
  Notation& GetCurrent() {
    if (PendingFractionDigits) {
      const int digits = *std::exchange(PendingFractionDigits, std::nullopt);
      Notation& copy = ByFractionDigits[digits];
      if (!copy.Format) {
        // The same as changing the original would make: a locale's numbers need no fraction
        // digits, so no earlier maximum has left a minimum behind.
        copy.Format.reset(Original.Format->clone());
        SAFE_ASSERT(copy.Format != nullptr);
        if (copy.Format)
          copy.Format->setMaximumFractionDigits(digits);
      }
      Current = copy.Format ? &copy : &Original;
    }
    return *Current;
  }

  /// The separator of whole numbers of the one in use, which is the original's when that writes
  /// them as AppendWhole does: without a fraction or a minimum of fraction digits, a maximum
  /// changes nothing in a whole number, so the copy is neither made nor checked for them.
  std::optional<char16_t> GetWholeNumberSeparator() {
    if (const auto separator = Original.GetWholeNumberSeparator())
      return separator;
    return GetCurrent().GetWholeNumberSeparator();
  }

  Notation* Current = nullptr;
  /// The maximum last asked for, whose copy the next number that needs ICU selects.
  std::optional<int> PendingFractionDigits;
  Notation Original;
  /// ICU builds a format again whenever a setting changes, which costs as much as formatting some
  /// dozens of numbers, and a table of sizes changes the fraction digits from one cell to the next.
  /// So each count of fraction digits has a copy of its own, made when a number first needs it.
  std::map<int, Notation> ByFractionDigits;
};

NumberFormat::NumberFormat() : Impl(std::make_unique<Icu>()) {
  UErrorCode status = U_ZERO_ERROR;
  Impl->Original.Format.reset(icu::NumberFormat::createInstance(status));
  Impl->Current = &Impl->Original;
  SAFE_ASSERT(U_SUCCESS(status));
  SAFE_ASSERT(Impl->GetFormat() != nullptr);
}

NumberFormat::~NumberFormat() = default;

std::u16string NumberFormat::FormatDouble(double value) const {
  std::u16string text;
  AppendDouble(text, value);
  return text;
}

void NumberFormat::AppendDouble(std::u16string& out, double value) const {
  // Sizes and counts are mostly whole, and ICU takes long over any number: such a number is
  // written here, as the format has been seen to write it.
  if (value >= 0 && value < static_cast<double>(FirstLongWhole) && !std::signbit(value) &&
      value == std::floor(value)) {
    if (const auto separator = Impl->GetWholeNumberSeparator())
      return AppendWhole(out, static_cast<std::uint64_t>(value), *separator);
  }
  out += FormatWith(Impl->GetFormat(), value);
}

std::u16string NumberFormat::FormatInt64(std::int64_t value) const {
  return FormatWith(Impl->GetFormat(), value);
}

std::u16string NumberFormat::FormatUInt64(std::uint64_t value) const {
  if (std::in_range<std::int64_t>(value))
    return FormatInt64(static_cast<std::int64_t>(value));
  SAFE_ASSERT(false);
  return Common::ToDecimalText(value);
}

std::optional<ParsedNumber> NumberFormat::Parse(std::u16string_view text) const {
  if (!Impl->GetFormat())
    return std::nullopt;
  icu::Formattable number;
  icu::ParsePosition position;
  Impl->GetFormat()->parse(Common::ToIcu(text.substr(0, text.find(u'\0'))), number, position);

  UErrorCode status = U_ZERO_ERROR;
  const double value = number.getDouble(status);
  if (position.getIndex() == 0 || U_FAILURE(status))
    return std::nullopt;
  return ParsedNumber{value, static_cast<std::size_t>(position.getIndex())};
}

void NumberFormat::SetMaximumFractionDigits(int digits) {
  if (Impl->Original.Format)
    Impl->PendingFractionDigits = digits;
}

std::optional<std::u16string> FormatWithDecimalPattern(std::u16string_view pattern, double value) {
  return FormatByPattern(pattern, value);
}

std::optional<std::u16string> FormatWithDecimalPattern(std::u16string_view pattern,
                                                       std::int64_t value) {
  return FormatByPattern(pattern, value);
}

std::optional<std::u16string> FormatWithDecimalPattern(std::u16string_view pattern,
                                                       std::uint64_t value) {
  // ICU has no unsigned 64-bit overload, but takes digits of any length.
  const std::string digits = std::to_string(value);
  return FormatByPattern(pattern, icu::StringPiece(digits));
}

}  // namespace TextFormat

namespace Common {

std::u16string FormatLogNumber(std::uint64_t value) {
  static const TextFormat::NumberFormat format;
  return format.FormatUInt64(value);
}

}  // namespace Common
