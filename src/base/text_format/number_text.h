#pragma once

// Numbers as plain text, the same in every locale, and the reading of numbers in styles.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TextFormat::Details {

/// Upper-case digits without a prefix or leading zeros. A negative value is '-' and its magnitude.
std::u16string UnsignedToHex(std::uint64_t value);
std::u16string SignedToHex(std::int64_t value);

/// Nine fraction digits, at most 99 characters in all.
std::u16string DoubleToFixed(double value);

/// Drops U+0020 at both ends; other blanks stay.
std::u16string_view TrimSpaces(std::u16string_view text);

/// An optional '-', then what Common::ParseUnsigned reads. The magnitude must fit the type.
std::optional<std::int32_t> ParseInt32(std::u16string_view text);
std::optional<std::int64_t> ParseInt64(std::u16string_view text);

}  // namespace TextFormat::Details
