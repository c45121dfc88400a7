#include <utility>

#include "base/common/number_text.h"
#include "base/text_format/number_format.h"
#include "base/text_format/number_text.h"
#include "base/text_format/size_format.h"
#include "base/text_format/subformats/subformat.h"

namespace TextFormat {
namespace {

const NumberFormat& LocaleFormat() {
  thread_local const NumberFormat format;
  return format;
}

template <class Number>
struct Notation;

template <>
struct Notation<double> {
  static constexpr auto Local = &NumberFormat::FormatDouble;
  static constexpr auto Simple = Details::DoubleToFixed;

  static std::u16string Hex(double) {
    SAFE_ASSERT(false);
    return {};
  }
};

template <>
struct Notation<std::int64_t> {
  static constexpr auto Local = &NumberFormat::FormatInt64;
  static constexpr auto Simple = Common::ToDecimalText<std::int64_t>;
  static constexpr auto Hex = Details::SignedToHex;
};

template <>
struct Notation<std::uint64_t> {
  static constexpr auto Local = &NumberFormat::FormatUInt64;
  static constexpr auto Simple = Common::ToDecimalText<std::uint64_t>;
  static constexpr auto Hex = Details::UnsignedToHex;
};

template <class Number>
std::u16string FormatNumber(Number value, const Placeholder& placeholder) {
  const std::u16string_view style = Details::TrimSpaces(placeholder.Style);
  if (style == u"hex")
    return Notation<Number>::Hex(value);
  if (style == u"simple")
    return Notation<Number>::Simple(value);
  if (style != u"integer")
    return (LocaleFormat().*Notation<Number>::Local)(value);

  const auto byPattern = FormatWithDecimalPattern(placeholder.Extra, value);
  SAFE_ASSERT(byPattern.has_value());
  return byPattern ? *byPattern : Notation<Number>::Simple(value);
}

constexpr std::pair<std::u16string_view, SizeUnit> UnitStyles[] = {
    {u"bytes", SizeUnit::Bytes}, {u"KB", SizeUnit::KB}, {u"MB", SizeUnit::MB},
    {u"GB", SizeUnit::GB},       {u"TB", SizeUnit::TB},
};

SizeUnit UnitFor(std::u16string_view style, double size) {
  for (const auto& [word, unit] : UnitStyles) {
    if (word == style)
      return unit;
  }
  SAFE_ASSERT(style.empty());
  return SizeFormat::SelectUnit(size);
}

std::u16string FormatSize(double size, const Placeholder& placeholder) {
  thread_local SizeFormat format;
  return format.FormatInUnit(UnitFor(Details::TrimSpaces(placeholder.Style), size), size);
}

}  // namespace

void NumberSubformat(std::u16string& result, const Placeholder& placeholder) {
  placeholder.WithNumber([&](auto value) { result += FormatNumber(value, placeholder); });
}

void SizeSubformat(std::u16string& result, const Placeholder& placeholder) {
  placeholder.WithNumber(
      [&](auto size) { result += FormatSize(static_cast<double>(size), placeholder); });
}

}  // namespace TextFormat
