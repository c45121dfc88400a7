/*
 * Writes text as UTF-8 with the escapes that XML and the reader's collapsing of white space call
 * for. Narrow and UTF-16 input share the same templates, which take one code point at a time from
 * the overload for their unit. Escape first asks whether CDATA can carry the whole text; if not,
 * it chooses for each character between an entity, a decimal reference and plain UTF-8. Comments
 * go their own way, since a reference means nothing inside them.
 */
#include "files/xml/escape.h"

#include <array>
#include <cstdint>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace Xml {
namespace {

constexpr char32_t ZeroWidthSpace = 0x200B;
constexpr char32_t ReplacementCharacter = 0xFFFD;

char32_t NextCodePoint(std::string_view latin1, size_t& index) {
  // Without the cast, a byte such as 0xE9 would be negative where char is signed and come out as
  // 0xFFFFFFE9.
  return static_cast<unsigned char>(latin1[index++]);
}

/// An unpaired surrogate is returned as it is.
char32_t NextCodePoint(std::u16string_view text, size_t& index) {
  char32_t codePoint = 0;
  U16_NEXT(text, index, text.size(), codePoint);
  return codePoint;
}

bool IsSurrogate(char32_t codePoint) {
  return U_IS_SURROGATE(codePoint);
}

bool IsForbidden(char32_t codePoint) {
  return IsSurrogate(codePoint) || codePoint == 0xFFFE || codePoint == 0xFFFF;
}

bool NeedsReference(char32_t codePoint, EscapeOptions options) {
  return codePoint < U' ' || (!options.Lenient && IsForbidden(codePoint));
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
    return;
  }
  std::array<char, U8_MAX_LENGTH> bytes;
  size_t size = 0;
  // The macro checks nothing, so a surrogate must be replaced first: it would otherwise become
  // three bytes that are not valid UTF-8.
  U8_APPEND_UNSAFE(bytes, size, IsSurrogate(codePoint) ? ReplacementCharacter : codePoint);
  out.append(bytes.data(), size);
}

void AppendWithCrLf(std::string& out, char32_t codePoint) {
  if (codePoint == U'\n')
    out += '\r';
  AppendUtf8(out, codePoint);
}

void AppendReference(std::string& out, char32_t codePoint) {
  out += "&#";
  out += std::to_string(static_cast<uint32_t>(codePoint));
  out += ';';
}

template <typename Unit>
bool SuitsCData(std::basic_string_view<Unit> text, EscapeOptions options) {
  constexpr Unit sectionEnd[] = {']', ']', '>', 0};
  if (options.Attribute || text.find('\n') == text.npos || text.find(sectionEnd) != text.npos)
    return false;
  for (size_t i = 0; i < text.size();) {
    const char32_t codePoint = NextCodePoint(text, i);
    // Tab and line feed would be references elsewhere, but CDATA carries them as they are. A
    // carriage return rules CDATA out, since the lexer drops it there.
    if (codePoint != U'\t' && codePoint != U'\n' && NeedsReference(codePoint, options))
      return false;
  }
  return true;
}

template <typename Unit>
void AppendCData(std::string& out, std::basic_string_view<Unit> text) {
  out += "<![CDATA[";
  for (size_t i = 0; i < text.size();)
    AppendWithCrLf(out, NextCodePoint(text, i));
  out += "]]>";
}

template <typename Unit>
void Escape(std::string& out, std::basic_string_view<Unit> text, EscapeOptions options) {
  if (SuitsCData(text, options))
    return AppendCData(out, text);

  bool afterLiteralSpace = true;  // so that a leading space becomes a reference
  for (size_t i = 0; i < text.size();) {
    const char32_t codePoint = NextCodePoint(text, i);
    // The index is already past the space, so the last test fails for a space that ends the text.
    // Within a run, literal spaces and references alternate: two spaces between "a" and "b" give
    // "a &#32;b".
    const bool literalSpace = codePoint == U' ' && !afterLiteralSpace && i < text.size();
    afterLiteralSpace = literalSpace;
    if (codePoint == U'<')
      out += "&lt;";
    else if (codePoint == U'&')
      out += "&amp;";
    else if (codePoint == U'>' && out.ends_with("]]"))
      out += "&gt;";  // "]]>" may not stand in character data
    else if (codePoint == U'"' && options.Attribute)
      out += "&quot;";
    else if (codePoint == U' ' ? !literalSpace : NeedsReference(codePoint, options))
      AppendReference(out, codePoint);
    else
      AppendUtf8(out, codePoint);
  }
}

}  // namespace

void EscapeText(std::string& out, std::u16string_view text, EscapeOptions options) {
  // A byte a unit at the least: a long text is not grown by doubling from nothing.
  out.reserve(out.size() + text.size());
  Escape(out, text, options);
}

void EscapeLatin1Text(std::string& out, std::string_view text, EscapeOptions options) {
  Escape(out, text, options);
}

void EscapeComment(std::string& out, std::u16string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char32_t codePoint = NextCodePoint(text, i);
    // The test looks at the output, so a hyphen that the caller wrote last counts too. "--"
    // becomes a hyphen, U+200B and a hyphen.
    if (codePoint == U'-' && out.ends_with('-'))
      AppendUtf8(out, ZeroWidthSpace);
    AppendWithCrLf(out, IsForbidden(codePoint) ? ReplacementCharacter : codePoint);
  }
}

}  // namespace Xml
