// The C library reads numbers only from a text that ends with a NUL, and the texts of an outline
// are views that do not.
#pragma once

#include <algorithm>
#include <cstddef>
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

}  // namespace Serialization
