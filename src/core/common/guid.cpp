/*
 * Creates GUIDs, writes them as text and reads them back. Shape is the common pattern:
 * GuidToString overwrites a copy of it, while ReadShaped and IsGuidText compare text with it.
 * GuidFromString tries the quick ReadShaped first and turns to sscanf only for text that does not
 * fit.
 */
#include "core/common/guid.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/common/random.h"
#include "core/common/text_conversion.h"

namespace Common {
namespace {

constexpr std::string_view Shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
// Data1, Data2, Data3 and the eight bytes of Data4.
constexpr int FieldCount = 11;

// Only for characters already known to be hex digits: 'b' becomes 'B' and gives 11.
unsigned HexDigitValue(char c) {
  return c <= '9' ? unsigned(c - '0')
                  : unsigned(std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
}

/// The GUID of a text that begins with the form of Shape, as sscanf below would read it, but
/// without its cost: lists of thousands of GUIDs come in every reply.
std::optional<Guid> ReadShaped(std::string_view text) {
  if (text.size() < Shape.size())
    return std::nullopt;
  for (std::size_t at = 0; at < Shape.size(); ++at) {
    const bool fits = Shape[at] == '-' ? text[at] == '-'
                                       : std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
    if (!fits)
      return std::nullopt;
  }
  std::size_t at = 0;
  // Reads the next digits and steps over a dash wherever one comes up, so the dash inside Data4
  // needs no special case. The loop above has already checked every position that is read here.
  const auto next = [&](unsigned digits) {
    std::uint32_t value = 0;
    for (; digits > 0; --digits, ++at) {
      if (text[at] == '-')
        ++at;
      value = value << 4 | HexDigitValue(text[at]);
    }
    return value;
  };
  Guid guid;
  guid.Data1 = next(8);
  guid.Data2 = static_cast<std::uint16_t>(next(4));
  guid.Data3 = static_cast<std::uint16_t>(next(4));
  for (std::uint8_t& byte : guid.Data4)
    byte = static_cast<std::uint8_t>(next(2));
  return guid;
}

}  // namespace

Guid CreateGuid() {
  Guid guid;
  GetRandomBytes(std::as_writable_bytes(std::span(&guid, 1)));
  // These two lines must follow the random fill. In the text, the third group then begins with 4
  // and the fourth with 8, 9, A or B.
  guid.Data3 = (guid.Data3 & 0x0FFF) | 0x4000;    // the version
  guid.Data4[0] = (guid.Data4[0] & 0x3F) | 0x80;  // the variant
  return guid;
}

std::string GuidToString(const Guid& guid) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  constexpr unsigned DigitBits = 4;
  std::string text(Shape);
  std::size_t at = 0;
  // Fills the next group, or the next part of one, with `count` digits of `value`.
  const auto put = [&](std::uint32_t value, unsigned count) {
    if (text[at] == '-')
      ++at;
    for (unsigned shift = count * DigitBits; shift > 0; shift -= DigitBits)
      text[at++] = Digits[value >> (shift - DigitBits) & 0xF];
  };
  put(guid.Data1, 8);
  put(guid.Data2, 4);
  put(guid.Data3, 4);
  for (const std::uint8_t byte : guid.Data4)
    put(byte, 2);
  return text;
}

std::u16string GuidToText(const Guid& guid) {
  return Widen(GuidToString(guid));
}

std::optional<Guid> GuidFromString(std::string_view text) {
  if (const std::optional<Guid> shaped = ReadShaped(text))
    return shaped;
  Guid guid;
  auto& b = guid.Data4;
  // This accepts shorter fields, such as "1-2-3-0405-060708090A0B". As in ReadShaped, text after
  // the last field is ignored.
  const int fields =
      std::sscanf(std::string(text).c_str(),
                  "%8X-%4hX-%4hX-%2hhX%2hhX-%2hhX%2hhX%2hhX%2hhX%2hhX%2hhX", &guid.Data1,
                  &guid.Data2, &guid.Data3, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
  return fields == FieldCount ? std::optional(guid) : std::nullopt;
}

std::optional<Guid> GuidFromString(std::u16string_view text) {
  return GuidFromString(Utf16ToUtf8(text));
}

// Stricter than GuidFromString about length, as nothing may follow the last digit, but it allows
// braces around the text and blanks for dashes, which GuidFromString does not read.
bool IsGuidText(std::string_view text) {
  if (text.starts_with('{') && text.ends_with('}'))
    text = text.substr(1, text.size() - 2);
  return std::ranges::equal(text, Shape, [](unsigned char c, char expected) {
    return expected == '-' ? c == '-' || c == ' ' : std::isxdigit(c) != 0;
  });
}

}  // namespace Common
