// The UTF-16 that a Text token stands for.
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "files/xml/lexer_bytes.h"
#include "files/xml/text_lexer.h"

namespace Xml {
namespace {

using LexerBytes::IsAscii;

/// Leaves the units undefined for any other text. The loop has no exit, so that it can be
/// vectorized.
bool CopyIfAscii(std::string_view text, char16_t* units) {
  char all = 0;
  for (const char byte : text) {
    all = static_cast<char>(all | byte);
    *units++ = static_cast<uint8_t>(byte);
  }
  return IsAscii(all);
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (U_IS_BMP(codePoint)) {
    out += static_cast<char16_t>(codePoint);
    return;
  }
  out += U16_LEAD(codePoint);
  out += U16_TRAIL(codePoint);
}

}  // namespace

void TextLexer::AppendText(std::u16string& out) const {
  if (LeadingSpace)
    out += u' ';
  if (Character)
    return AppendUtf16(out, *Character);

  // UTF-16 never takes more units than UTF-8 takes bytes.
  size_t size = out.size();
  out.resize(size + Lexeme.size());
  char16_t* const units = out.data();
  if (CopyIfAscii(Lexeme, units + size))
    return;
  for (size_t i = 0; i < Lexeme.size();) {
    UChar32 codePoint = 0;
    U8_NEXT_UNSAFE(Lexeme, i, codePoint);
    U16_APPEND_UNSAFE(units, size, codePoint);
  }
  out.erase(size);
}

}  // namespace Xml
