#include "base/text_format/number_text.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "base/common/trim.h"

namespace TextFormat::Details {
namespace {

constexpr std::size_t MaxNumberLength = 99;
using NumberBuffer = std::array<char, MaxNumberLength + 1>;

template <class Integer>
std::optional<Integer> ParseSigned(std::u16string_view text) {
  const bool negative = text.starts_with(u'-');
  const auto magnitude = Common::ParseUnsigned(text.substr(negative ? 1 : 0));
  if (!magnitude || !std::in_range<Integer>(*magnitude))
    return std::nullopt;
  const auto value = static_cast<Integer>(*magnitude);
  return negative ? -value : value;
}

}  // namespace

std::u16string UnsignedToHex(std::uint64_t value) {
  NumberBuffer text;
  std::snprintf(text.data(), text.size(), "%" PRIX64, value);
  return Common::Widen(text.data());
}

std::u16string SignedToHex(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return value < 0 ? u'-' + UnsignedToHex(-bits) : UnsignedToHex(bits);
}

std::u16string DoubleToFixed(double value) {
  NumberBuffer text;
  if (std::snprintf(text.data(), text.size(), "%.9f", value) < 0)
    return {};
  return Common::Widen(text.data());
}

std::u16string_view TrimSpaces(std::u16string_view text) {
  return Common::Trim(text, u" ");
}

std::optional<std::int32_t> ParseInt32(std::u16string_view text) {
  return ParseSigned<std::int32_t>(text);
}

std::optional<std::int64_t> ParseInt64(std::u16string_view text) {
  return ParseSigned<std::int64_t>(text);
}

}  // namespace TextFormat::Details
