#include "base/text_format/size_format.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/common/icu_text.h"
#include "base/common/safe_assert.h"
#include "messages/text_format.h"

namespace TextFormat {
namespace {

constexpr std::array Units{SizeUnit::Bytes, SizeUnit::KB, SizeUnit::MB, SizeUnit::GB, SizeUnit::TB};
// NOLINTNEXTLINE(readability-identifier-naming): the name shows in the text of an assertion.
constexpr std::size_t SU_SIZE = Units.size();
constexpr double UnitFactor = 1024;
constexpr double MaxCountOfUnit = 999;

std::size_t IndexOf(SizeUnit sizeUnit) {
  const auto unit = static_cast<std::size_t>(sizeUnit);
  SAFE_ASSERT(unit < SU_SIZE);
  return unit < SU_SIZE ? unit : 0;
}

}  // namespace

double SizeFormat::GetUnitSize(SizeUnit unit) {
  static const std::array<double, SU_SIZE> sizes = [] {
    std::array<double, SU_SIZE> powers{};
    for (std::size_t unit = 0; unit < SU_SIZE; ++unit)
      powers[unit] = std::pow(UnitFactor, unit);
    return powers;
  }();
  return sizes[IndexOf(unit)];
}

std::u16string_view SizeFormat::GetUnitName(SizeUnit unit) {
  static const std::array<std::u16string_view, SU_SIZE> sizeSuffixes{
      Messages::GetText(Msg::SizeSuffixBytes), Messages::GetText(Msg::SizeSuffixKB),
      Messages::GetText(Msg::SizeSuffixMB), Messages::GetText(Msg::SizeSuffixGB),
      Messages::GetText(Msg::SizeSuffixTB)};
  return sizeSuffixes[IndexOf(unit)];
}

SizeUnit SizeFormat::SelectUnit(double size) {
  for (const SizeUnit unit : Units) {
    if (size <= MaxCountOfUnit * GetUnitSize(unit))
      return unit;
  }
  return Units.back();
}

int SizeFormat::SelectPrecision(double value) {
  if (value >= 1000)
    return 0;
  if (value >= 100)
    return 1;
  return value >= 10 ? 2 : 3;
}

std::u16string SizeFormat::Format(double size, std::optional<int> fractionDigits) {
  return FormatInUnit(SelectUnit(size), size, fractionDigits);
}

std::u16string SizeFormat::FormatInUnit(SizeUnit unit, double size,
                                        std::optional<int> fractionDigits) {
  // Room for the number and its unit, which most sizes need.
  constexpr std::size_t UsualSize = 24;
  std::u16string text;
  text.reserve(UsualSize);
  AppendInUnit(text, unit, size, fractionDigits);
  return text;
}

void SizeFormat::AppendInUnit(std::u16string& out, SizeUnit unit, double size,
                              std::optional<int> fractionDigits) {
  const double value = size / GetUnitSize(unit);
  Numbers.SetMaximumFractionDigits(fractionDigits.value_or(SelectPrecision(value)));
  Numbers.AppendDouble(out, value);
  out.append(GetUnitName(unit));
}

std::optional<ParsedNumber> SizeFormat::Parse(std::u16string_view text) const {
  const auto number = Numbers.Parse(text);
  if (!number)
    return std::nullopt;

  const std::size_t nameStart = std::min(text.find_first_not_of(u' ', number->Length), text.size());
  const icu::UnicodeString rest = Common::ToIcu(text.substr(nameStart)).toUpper();
  for (const SizeUnit unit : Units) {
    const icu::UnicodeString name = Common::ToIcu(GetUnitName(unit)).trim().toUpper();
    if (rest.startsWith(name))
      return ParsedNumber{number->Value * GetUnitSize(unit), nameStart + name.length()};
  }
  return number;
}

std::optional<ParsedNumber> SizeFormat::ParseInUnit(std::u16string_view text, SizeUnit unit) const {
  auto number = Numbers.Parse(text);
  if (number)
    number->Value *= GetUnitSize(unit);
  return number;
}

}  // namespace TextFormat
