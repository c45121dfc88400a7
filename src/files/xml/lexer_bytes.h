// The classes of ASCII bytes that the lexer of the text form tells apart, one table for all its
// files. A byte above 0x7F is in no class: it begins a sequence that the lexer reads as UTF-8.
#pragma once

#include <array>
#include <cstdint>

#include "files/xml/format.h"
#include "files/xml/text_runs.h"

namespace Xml::LexerBytes {

// The last four say which bytes continue a run of text, and where.
enum ByteClass : uint8_t {
  Whitespace = 1,
  NameStart = 2,
  NamePart = 4,
  ContentText = 8,
  DoubleQuotedText = 16,
  SingleQuotedText = 32,
  CDataText = 64,
  /// The space alone, which stands for itself in a value kept as written.
  SpaceByte = 128,
};

constexpr uint8_t Classify(char c) {
  if (c == '\t' || c == '\n')
    return Whitespace | CDataText;
  if (c == '\r')
    return Whitespace;
  if (c == ' ')
    return Whitespace | CDataText | SpaceByte;
  if (c < ' ')
    return 0;

  const bool startsName = IsNameStart(c);
  const bool continuesName = IsNamePart(c);
  const bool plain = c != '<' && c != '&';
  return (startsName ? NameStart : 0) | (continuesName ? NamePart : 0) | (plain ? ContentText : 0) |
         (plain && c != '"' ? DoubleQuotedText : 0) | (plain && c != '\'' ? SingleQuotedText : 0) |
         (c != ']' ? CDataText : 0);
}

inline constexpr std::array<uint8_t, 256> ByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 0x80; ++c)
    classes[c] = Classify(static_cast<char>(c));
  return classes;
}();

// The runs that TextRuns skims are those of these classes.
static_assert([] {
  for (int byte = 0; byte < 0x100; ++byte) {
    const char c = static_cast<char>(byte);
    const auto has = [&](unsigned byteClass) { return (ByteClasses[byte] & byteClass) != 0; };
    if (TextRuns::IsPlainText(c) != has(ContentText) ||
        TextRuns::IsPlainValue<'"'>(c) != has(DoubleQuotedText) ||
        TextRuns::IsPlainValue<'\''>(c) != has(SingleQuotedText) ||
        IsNamePart(c) != has(NamePart) || TextRuns::IsSpace(c) != has(Whitespace))
      return false;
  }
  return true;
}());

inline bool Is(char byte, unsigned byteClass) {
  return (ByteClasses[static_cast<uint8_t>(byte)] & byteClass) != 0;
}

inline bool IsAscii(char byte) {
  return static_cast<uint8_t>(byte) < 0x80;
}

}  // namespace Xml::LexerBytes
