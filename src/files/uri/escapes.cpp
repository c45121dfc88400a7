/*
 * Turns text into "%xx" escapes and back, and query strings into maps and back. An escape stands
 * for a byte and not for a character, so both directions pass through UTF-8: DecodeText first
 * resolves the escapes with DecodeSymbols and then converts the bytes with Utf8ToUriText.
 * ParseQuery and FormatQuery build on these steps, and decode and escape the values but not the
 * names.
 */
#include "files/uri/escapes.h"

#include <algorithm>

#include "base/common/text_conversion.h"
#include "files/uri/character_sets.h"
#include "files/uri/uri.h"
#include "files/uri/uri_errors.h"
#include "messages/uri.h"

namespace Common {
namespace {

constexpr std::string_view HexDigits = "0123456789abcdef";

/// The bit that lets a reserved character pass; none for any other character.
Uri::KeptSet KeptBitOf(unsigned char byte) {
  static constexpr std::pair<unsigned char, Uri::KeptSet> Reserved[] = {
      {'/', Uri::KeepSlashes},  {'\\', Uri::KeepSlashes},  {'?', Uri::KeepQuestionMark},
      {':', Uri::KeepColon},    {'&', Uri::KeepAmpersand}, {'=', Uri::KeepEquals},
      {'+', Uri::KeepPlus},     {'@', Uri::KeepAt},        {'%', Uri::KeepPercent},
      {';', Uri::KeepSemicolon}};
  for (const auto& [character, bit] : Reserved) {
    if (byte == character)
      return bit;
  }
  return Uri::KeepNothing;
}

// The characters that have a bit in KeptBitOf are missing here, so that the caller's set decides
// on them. A blank and the bytes from 0x80 up are escaped whatever that set is.
bool IsNeverEscaped(unsigned char byte) {
  return IsAsciiLetter(byte) || IsAsciiDigit(byte) || UriSyntax::IsOneOf(byte, "!$'()*,-._~|");
}

unsigned StringToHexDigit(char digit) {
  const std::size_t value = HexDigits.find(ToAsciiLower(digit));
  if (value == HexDigits.npos) {
    throw Error(UriCode::BadHexDigit, Msg::UriBadHexDigit)
        .SetProperty("symbol", Widen({&digit, 1}));
  }
  return value;
}

/// Cuts off and returns what comes before `separator`, which is dropped; all if there is none.
std::u16string_view TakeUntil(std::u16string_view& text, char16_t separator) {
  const std::u16string_view taken = text.substr(0, text.find(separator));
  // Without a separator, the one added for it would run past the end, hence the minimum.
  text.remove_prefix(std::min(taken.size() + 1, text.size()));
  return taken;
}

}  // namespace

std::string DecodeSymbols(std::string_view bytes) try {
  std::string decoded;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // An escape needs two bytes after its "%": "%41" has size 3 and is decoded, while in "%4" the
    // sum 0 + 2 reaches the size and the "%" is copied.
    if (bytes[i] != '%' || i + 2 >= bytes.size()) {
      decoded += bytes[i];
      continue;
    }
    const unsigned high = StringToHexDigit(bytes[++i]);
    const unsigned low = StringToHexDigit(bytes[++i]);
    decoded += static_cast<char>(high * 16 + low);
  }
  return decoded;
} catch (const Error& cause) {
  throw Error(UriCode::BadEscape, Msg::UriBadEscape)
      .SetProperty("string", std::string(bytes))
      .SetNested(cause);
}

std::u16string Utf8ToUriText(std::string_view utf8) {
  std::u16string text;
  // A text ends at a NUL, so one that an escape gives would cut short what names a place.
  if (utf8.find('\0') != std::string_view::npos || !Utf8ToUtf16(text, utf8)) {
    throw Error(UriCode::CannotConvert, Msg::UriCannotConvert)
        .SetProperty("string", std::string(utf8));
  }
  return text;
}

std::u16string Uri::EncodeSymbols(std::u16string_view text, unsigned kept) {
  std::string encoded;
  // One character may give several escapes: U+00E9 is the bytes C3 A9 and is written "%c3%a9".
  for (const unsigned char byte : Utf16ToUtf8(text)) {
    if (IsNeverEscaped(byte) || (KeptBitOf(byte) & kept) != 0)
      encoded += static_cast<char>(byte);
    else
      encoded += {'%', HexDigits[byte / 16], HexDigits[byte % 16]};
  }
  return Widen(encoded);
}

std::u16string Uri::DecodeText(std::u16string_view text) {
  return Utf8ToUriText(DecodeSymbols(Utf16ToUtf8(text)));
}

std::u16string Uri::FormatQuery(const QueryMap& map) {
  std::u16string query;
  for (const auto& [name, value] : map) {
    if (!query.empty())
      query += u'&';
    query += name + u'=' + EncodeSymbols(value, KeepNothing);
  }
  return query;
}

void Uri::ParseQuery(std::u16string_view query, QueryMap& map, QueryNames names) {
  map.clear();
  while (!query.empty()) {
    std::u16string name(TakeUntil(query, u'='));
    // Split before it is decoded, so that a "%26" within a value becomes "&" without ending it.
    std::u16string value = DecodeText(TakeUntil(query, u'&'));
    // Lowered before the map sees it, so that with LowerCase "A=1&a=2" is one name with the value
    // 1.
    if (names == QueryNames::LowerCase)
      ToLowerInPlace(name);
    if (!name.empty())
      map.try_emplace(std::move(name), std::move(value));
  }
}

}  // namespace Common
