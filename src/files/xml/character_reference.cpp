/*
 * Maps the inside of a reference to one code point, by its number or from a fixed table of names.
 */
#include "files/xml/character_reference.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace Xml {
namespace {

constexpr char32_t MaxCodePoint = 0x10FFFF;

std::optional<char32_t> ParseCodePoint(std::string_view digits, int base) {
  uint32_t value = 0;
  const auto [end, failure] = std::from_chars(digits.begin(), digits.end(), value, base);
  // No digits, or a number too big for 32 bits, set failure; a stray character, as in "12a",
  // leaves end short.
  if (failure != std::errc{} || end != digits.end() || value > MaxCodePoint)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<char32_t> ResolveReference(std::string_view name) {
  static constexpr std::pair<std::string_view, char32_t> Entities[] = {
      {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}};

  // Must precede the test for "#", which would read "x41" as decimal and fail.
  if (name.starts_with("#x"))
    return ParseCodePoint(name.substr(2), 16);
  if (name.starts_with('#'))
    return ParseCodePoint(name.substr(1), 10);
  for (const auto& [entity, character] : Entities) {
    if (name == entity)
      return character;
  }
  return std::nullopt;
}

}  // namespace Xml
