/*
 * Writes a name as one component of an archive locator and reads it back, with rules of its own
 * beside those of Uri. IsWholeText guards both directions against halves of surrogate pairs and
 * NULs, and reading applies it before and after decoding. A name or component that fails gives
 * nothing rather than an error.
 */
#include "files/uri/locator_component.h"

#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "files/uri/character_sets.h"

namespace Common {
namespace {

constexpr char32_t LastControl = 0x1F;
constexpr char32_t Delete = 0x7F;
constexpr char16_t EscapeMark = u'%';
constexpr std::size_t EscapeDigits = 2;
constexpr unsigned HexBase = 16;
constexpr std::u16string_view HexDigits = u"0123456789ABCDEF";

std::optional<unsigned> HexValue(char16_t c) {
  const int value = Common::HexDigitValue(c);
  return value < 0 ? std::nullopt : std::optional<unsigned>(value);
}

bool IsSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}
bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

/// Whether each half of a surrogate pair has its other half, and there is no U+0000.
bool IsWholeText(std::u16string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == u'\0' || IsLowSurrogate(text[at]))
      return false;
    // The increment steps onto the low half, so that the loop goes on after the pair; a high half
    // at the end of the text fails.
    if (IsHighSurrogate(text[at]) && (++at == text.size() || !IsLowSurrogate(text[at])))
      return false;
  }
  return true;
}

}  // namespace

bool IsEscapedInLocator(char32_t c) {
  // The test for ASCII comes before the cast, which would cut U+1002F down to "/".
  return c <= LastControl || c == Delete ||
         (c < 0x80 && UriSyntax::IsOneOf(static_cast<char16_t>(c), "%/\\?#;\"<>[]^`{}"));
}

std::optional<std::u16string> WriteLocatorComponent(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u".." || !IsWholeText(name))
    return std::nullopt;
  std::u16string written;
  for (const char16_t c : name) {
    if (IsSurrogate(c) || !IsEscapedInLocator(c)) {
      written += c;
      continue;
    }
    written += EscapeMark;
    // An escaped character is below 0x80, so two digits hold it: "%" is 0x25 and gives 2 and 5.
    written += HexDigits[c / HexBase];
    written += HexDigits[c % HexBase];
  }
  return written;
}

std::optional<std::u16string> ReadLocatorComponent(std::u16string_view written) {
  // Cut before decoding: "a%3Bb;x=1" becomes "a%3Bb" and then "a;b".
  written = written.substr(0, written.find(u';'));
  if (!IsWholeText(written))
    return std::nullopt;
  // The bytes of the whole component are gathered before conversion, since one character may be
  // spread over several escapes, as in "%C3%A9".
  std::string bytes;
  for (std::size_t at = 0; at < written.size();) {
    if (written[at] != EscapeMark) {
      const std::size_t start = at++;
      while (at < written.size() && written[at] != EscapeMark)
        ++at;
      bytes += Utf16ToUtf8(written.substr(start, at - start));
      continue;
    }
    // The count includes the "%", so "ab%4" has 2 left and does not read, where DecodeSymbols
    // would keep the "%".
    if (written.size() - at <= EscapeDigits)
      return std::nullopt;
    const std::optional<unsigned> high = HexValue(written[at + 1]);
    const std::optional<unsigned> low = HexValue(written[at + 2]);
    if (!high || !low)
      return std::nullopt;
    bytes += static_cast<char>(*high * HexBase + *low);
    at += 1 + EscapeDigits;
  }
  std::u16string name;
  // Tested on the decoded text too, since "%00" passes the first check as three plain characters.
  if (bytes.find('\0') != std::string::npos || !Utf8ToUtf16(name, bytes) || !IsWholeText(name))
    return std::nullopt;
  return name;
}

}  // namespace Common
