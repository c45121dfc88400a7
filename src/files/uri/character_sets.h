// The character classes of the URI grammar. Whatever is not ASCII counts as a letter.
#pragma once

#include <string_view>

#include "base/common/characters.h"

namespace Common::UriSyntax {

constexpr bool IsOneOf(char16_t c, std::string_view set) {
  return c < 0x80 && set.find(static_cast<char>(c)) != set.npos;
}

constexpr bool IsAlpha(char16_t c) {
  return IsAsciiLetter(c) || c >= 0x80;
}
constexpr bool IsUnreserved(char16_t c) {
  return IsAlpha(c) || IsAsciiDigit(c) || IsOneOf(c, " -._~");
}
constexpr bool IsSubDelimiter(char16_t c) {
  return IsOneOf(c, "!$&'()*+,;=|");
}

}  // namespace Common::UriSyntax
