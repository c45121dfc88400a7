// The C library reads numbers only from a text that ends with a NUL, and the texts of an outline
// are views that do not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Serialization {

/// Calls `read` with a copy of `text` that ends with a NUL, and returns what it returns. The copy
/// is on the stack if the text is no longer than a number usually is. Each unit of a wide text
/// gives its low byte, as ElementValue::Narrow holds it.
template <class Char, class Read>
auto WithTerminatedCopy(std::basic_string_view<Char> text, Read read) {
  constexpr std::size_t ShortSize = 64;
  const auto narrow = [](Char unit) { return static_cast<char>(unit); };
  if (text.size() < ShortSize) {
    char copy[ShortSize];
    *std::ranges::transform(text, copy, narrow).out = '\0';
    return read(static_cast<const char*>(copy));
  }
  std::string copy(text.size(), '\0');
  std::ranges::transform(text, copy.begin(), narrow);
  return read(copy.c_str());
}

/// So many decimal digits hold a number below 2^63, which either function of the C library reads
/// as the same value.
constexpr std::size_t SafeDigits = 18;

/// The value of a text of no more than SafeDigits decimal digits, as the C library reads it, but
/// without a copy: most numbers of a packet are so written.
template <class Char>
std::optional<std::uint64_t> ReadPlainDigits(std::basic_string_view<Char> text) {
  if (text.empty() || text.size() > SafeDigits)
    return std::nullopt;
  std::uint64_t value = 0;
  for (const Char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace Serialization
