// Classes of characters, the same in every locale. They take bytes and UTF-16 units alike.
#pragma once

#include <string>
#include <string_view>

namespace Common {

constexpr bool IsAsciiDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

constexpr bool IsAsciiHexDigit(char32_t c) {
  return IsAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

/// The value of a hexadecimal digit of either case, or -1 where the character is none.
constexpr int HexDigitValue(char32_t c) {
  if (IsAsciiDigit(c))
    return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f')
    return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F')
    return static_cast<int>(c - 'A' + 10);
  return -1;
}

constexpr bool IsAsciiLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// Any control character but the line feed and the tab. Text from outside must not bring one to a
/// terminal.
constexpr bool ControlsTerminal(char16_t c) {
  return (c < ' ' && c != '\n' && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

/// Changes ASCII letters only; text_conversion.h has the case mapping of all Unicode.
template <typename Char>
constexpr Char ToAsciiLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename Char>
std::basic_string<Char> ToAsciiLowerText(std::basic_string_view<Char> text) {
  std::basic_string<Char> lower(text);
  for (Char& c : lower)
    c = ToAsciiLower(c);
  return lower;
}

}  // namespace Common
