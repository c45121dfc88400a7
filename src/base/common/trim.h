#pragma once

#include <string_view>
#include <type_traits>

namespace Common {

/// The text without any of the `blanks` at either end.
template <typename Char>
constexpr std::basic_string_view<Char> Trim(
    std::basic_string_view<Char> text, std::type_identity_t<std::basic_string_view<Char>> blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == text.npos)
    return {};
  return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

}  // namespace Common
