#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/common/text_conversion.h"

// Numbers as plain text, whatever the locale.

namespace Common {

template <std::integral T>
std::u16string ToDecimalText(T value) {
  return Widen(std::to_string(value));
}

/// The numbers from 0 to 99, each as two decimal digits.
inline constexpr auto TwoDigitTexts = [] {
  constexpr std::size_t Base = 10;
  std::array<char16_t, 2 * Base * Base> texts{};
  for (std::size_t number = 0; number < Base * Base; ++number) {
    texts[2 * number] = static_cast<char16_t>(u'0' + number / Base);
    texts[2 * number + 1] = static_cast<char16_t>(u'0' + number % Base);
  }
  return texts;
}();

/// Writes a number from 0 to 99 as two digits, and returns where they end. For texts that are
/// written by the thousand, such as the times and sizes of a listing.
inline char16_t* PutTwoDigits(char16_t* out, unsigned number) {
  std::memcpy(out, &TwoDigitTexts[2 * number], 2 * sizeof(char16_t));
  return out + 2;
}

/// "0x" and lower-case digits without leading zeros.
std::u16string ToHexText(std::uint64_t value);

/// The flags of the fixed-width writers below.
namespace NumberFlags {
inline constexpr unsigned AlignRight = 0x01;     ///< Decimal: a blank for each leading zero.
inline constexpr unsigned ClearField = 0x02;     ///< Decimal: first fill the field with blanks.
inline constexpr unsigned Terminate = 0x04;      ///< A NUL after the last character.
inline constexpr unsigned UpperCaseMark = 0x10;  ///< Hexadecimal: 'X' and 'H'.
inline constexpr unsigned Prefix = 0x20;         ///< Hexadecimal: "0x" in front.
inline constexpr unsigned Suffix = 0x40;         ///< Hexadecimal: "0" in front and 'h' behind.
}  // namespace NumberFlags

// These write into the caller's buffer, which must hold the field, its marks and a NUL, and return
// the end of what they wrote. The number in the name is the field's width.
char16_t* FormatDecimal5(char16_t* out, std::uint16_t value, unsigned flags);
char16_t* FormatDecimal10(char16_t* out, std::uint32_t value, unsigned flags);
char16_t* FormatHex2(char16_t* out, std::uint8_t value, unsigned flags);
char16_t* FormatHex4(char16_t* out, std::uint16_t value, unsigned flags);
char16_t* FormatHex8(char16_t* out, std::uint32_t value, unsigned flags);

/// Reads a number with optional blanks around it; empty if it is none or exceeds 64 bits. In base
/// 10, "0x1A" and "1Ah" are read as hexadecimal.
std::optional<std::uint64_t> ParseUnsigned(std::u16string_view text, unsigned base = 10);

/// Reads decimal digits as strtoull does: after any blanks and a sign, and up to the first other
/// character. No digits give 0, and too many give the largest number.
std::uint64_t ParseUnsigned64(std::u16string_view text);
/// The low 32 bits of the same.
std::uint32_t ParseUnsigned32(std::u16string_view text);

}  // namespace Common
