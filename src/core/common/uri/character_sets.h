// The character classes of the URI grammar. Whatever is not ASCII counts as a letter.
#pragma once

#include <string_view>

namespace Common::UriSyntax {

constexpr bool IsOneOf(char16_t c, std::string_view set) {
  return c < 0x80 && set.find(static_cast<char>(c)) != set.npos;
}

constexpr bool IsDigit(char16_t c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsHexDigit(char16_t c) {
  return IsDigit(c) || IsOneOf(c, "ABCDEFabcdef");
}
constexpr bool IsAsciiAlpha(char16_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsAlpha(char16_t c) {
  return IsAsciiAlpha(c) || c >= 0x80;
}
constexpr bool IsUnreserved(char16_t c) {
  return IsAlpha(c) || IsDigit(c) || IsOneOf(c, " -._~");
}
constexpr bool IsSubDelimiter(char16_t c) {
  return IsOneOf(c, "!$&'()*+,;=|");
}

/// Changes ASCII letters only.
template <typename Char>
constexpr Char ToLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

}  // namespace Common::UriSyntax
