#include "text_format/number_format.h"

#include <map>
#include <utility>

#include <unicode/decimfmt.h>

#include "core/common/icu_text.h"
#include "core/common/number_text.h"
#include "core/common/safe_assert.h"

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

}  // namespace

struct NumberFormat::Icu {
  /// The one in use: the original, or one of the copies.
  icu::NumberFormat* Format = nullptr;
  std::unique_ptr<icu::NumberFormat> Original;
  /// ICU builds a format again whenever a setting changes, which costs as much as formatting some
  /// dozens of numbers, and a table of sizes changes the fraction digits from one cell to the next.
  /// So each count of fraction digits has a copy of its own, made when it is first asked for.
  std::map<int, std::unique_ptr<icu::NumberFormat>> ByFractionDigits;
};

NumberFormat::NumberFormat() : Impl(std::make_unique<Icu>()) {
  UErrorCode status = U_ZERO_ERROR;
  Impl->Original.reset(icu::NumberFormat::createInstance(status));
  Impl->Format = Impl->Original.get();
  SAFE_ASSERT(U_SUCCESS(status));
  SAFE_ASSERT(Impl->Format != nullptr);
}

NumberFormat::~NumberFormat() = default;

std::u16string NumberFormat::FormatDouble(double value) const {
  return FormatWith(Impl->Format, value);
}

std::u16string NumberFormat::FormatInt64(std::int64_t value) const {
  return FormatWith(Impl->Format, value);
}

std::u16string NumberFormat::FormatUInt64(std::uint64_t value) const {
  if (std::in_range<std::int64_t>(value))
    return FormatInt64(static_cast<std::int64_t>(value));
  SAFE_ASSERT(false);
  return Common::ToDecimalText(value);
}

std::optional<ParsedNumber> NumberFormat::Parse(std::u16string_view text) const {
  if (!Impl->Format)
    return std::nullopt;
  icu::Formattable number;
  icu::ParsePosition position;
  Impl->Format->parse(Common::ToIcu(text.substr(0, text.find(u'\0'))), number, position);

  UErrorCode status = U_ZERO_ERROR;
  const double value = number.getDouble(status);
  if (position.getIndex() == 0 || U_FAILURE(status))
    return std::nullopt;
  return ParsedNumber{value, static_cast<std::size_t>(position.getIndex())};
}

void NumberFormat::SetMaximumFractionDigits(int digits) {
  if (!Impl->Original)
    return;
  auto& copy = Impl->ByFractionDigits[digits];
  if (!copy) {
    // The same as changing the original would make: a locale's numbers need no fraction digits, so
    // no earlier maximum has left a minimum behind.
    copy.reset(Impl->Original->clone());
    SAFE_ASSERT(copy != nullptr);
    if (copy)
      copy->setMaximumFractionDigits(digits);
  }
  Impl->Format = copy ? copy.get() : Impl->Original.get();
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
