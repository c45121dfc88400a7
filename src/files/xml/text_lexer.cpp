#include "files/xml/text_lexer.h"

#include <algorithm>
#include <cstddef>

#include <unicode/utf8.h>

#include "files/xml/character_reference.h"
#include "files/xml/format.h"
#include "files/xml/lexer_bytes.h"
#include "files/xml/text_runs.h"

namespace Xml {
namespace {

using namespace LexerBytes;

/// Where the run of ContentText that starts at `at` ends.
[[gnu::always_inline]] inline size_t SkipContentText(std::string_view document, size_t at) {
  return TextRuns::SkipPlainText(document, at);
}

bool IsControl(char byte) {
  return static_cast<uint8_t>(byte) < ' ' && !Is(byte, Whitespace);
}

/// Negative for a malformed sequence.
UChar32 NextCodePoint(std::string_view utf8, size_t& index) {
  UChar32 codePoint = 0;
  // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions): the condition is inside ICU's macro.
  U8_NEXT(utf8, index, utf8.size(), codePoint);
  return codePoint;
}

/// A character that a document may hold, as text or through a reference.
bool IsXmlCharacter(char32_t character) {
  if (character < U' ')
    return character == U'\t' || character == U'\n' || character == U'\r';
  return (character < 0xD800 || character > 0xDFFF) && character != 0xFFFE && character != 0xFFFF;
}

}  // namespace

TextLexer::TextLexer(std::string_view document) : Document(document) {
  Skip(Utf8ByteOrderMark);
}

Token TextLexer::Next() {
  switch (State) {
    case Condition::Content:
      return NextInContent();
    case Condition::Tag:
      return NextInTag();
    case Condition::Value:
      return NextInValue();
    case Condition::CData:
      return NextInCData();
  }
  return Token::Error;
}

Token TextLexer::NextInContent() {
  do {
    if (Token token{}; ReadEndOrReference(Preserving, token))
      return token;
    if (!Skip("<"))
      return ReadTextRun(Preserving ? ContentText | Whitespace : ContentText);
    if (At(NameStart))
      return ReadStartTag();
    if (Skip("/"))
      return ReadEndTag();
    if (Skip("![CDATA[")) {
      State = Condition::CData;
      return NextInCData();
    }
  } while (SkipIgnoredMarkup());
  return Token::Error;
}

Token TextLexer::NextInTag() {
  SkipAll(Whitespace);
  TokenStart = Position;
  if (Skip(">")) {
    State = Condition::Content;
    return Token::TagClose;
  }
  if (ReadName())
    return Token::AttributeName;
  if (Skip("="))
    return ReadValueStart();
  if (Skip("/>")) {
    State = Condition::Content;
    PendingSpace = Space::None;
    return Token::EmptyElementClose;
  }
  return AtEnd() ? Token::EndOfInput : Token::Error;
}

Token TextLexer::NextInValue() {
  if (Token token{}; ReadEndOrReference(ValuesAsWritten, token))
    return token;
  if (ValuesAsWritten && Is(Document[Position], Whitespace) && Document[Position] != ' ') {
    // As any reader of XML reads a value: a line end (CR LF, CR or LF) or a tab written as it is
    // is a space, and only a reference such as "&#9;" gives the character itself.
    Position += Document.compare(Position, 2, "\r\n") == 0 ? 2 : 1;
    return YieldCharacter(U' ');
  }
  if (Document[Position] != Quote) {
    const unsigned text = Quote == '"' ? DoubleQuotedText : SingleQuotedText;
    return ReadTextRun(ValuesAsWritten ? text | SpaceByte : text);
  }

  ++Position;
  State = Condition::Tag;
  PendingSpace = Space::Suppressed;
  return NextInTag();
}

Token TextLexer::NextInCData() {
  while (Skip("\r")) {
  }
  TokenStart = Position;
  if (AtEnd())
    return Token::Error;  // a section that the end of the document cuts short, after the root too
  if (Skip("]]>")) {
    State = Condition::Content;
    return YieldText(Position);
  }
  return Skip("]") ? YieldText(TokenStart) : ReadTextRun(CDataText);
}

Token TextLexer::ReadStartTag() {
  if (PendingSpace == Space::Pending) {
    Position = TokenStart;  // the space goes first; the tag is read again by the next call
    return YieldText(Position);
  }
  ReadName();
  InProlog = false;
  State = Condition::Tag;
  PendingSpace = Space::Suppressed;
  return Token::StartTag;
}

Token TextLexer::ReadEndTag() {
  if (!ReadName())
    return Token::Error;
  State = Condition::Tag;
  PendingSpace = Space::None;
  return Token::EndTag;
}

Token TextLexer::ReadValueStart() {
  SkipAll(Whitespace);
  if (!Skip("\"") && !Skip("'"))
    return Token::Error;
  Quote = Document[Position - 1];
  State = Condition::Value;
  PendingSpace = Space::Suppressed;
  return Token::ValueStart;
}

/// Where a text may begin: takes the space before it unless that is kept, and reads the end of the
/// input or a reference into `token` if either stands next. The token comes back through a
/// parameter, since g++ keeps the flag of a returned optional in memory, in the loop of every
/// token.
inline bool TextLexer::ReadEndOrReference(bool keepSpace, Token& token) {
  if (!keepSpace)
    CollapseSpace();
  TokenStart = Position;
  if (AtEnd())
    token = Token::EndOfInput;
  else if (Document[Position] == '&')
    token = ReadReference();
  else
    return false;
  return true;
}

Token TextLexer::ReadReference() {
  const size_t nameStart = Position + 1;
  const size_t end = Document.find(';', nameStart);
  if (end == Document.npos)
    return Token::Error;
  const auto character = ResolveReference(Document.substr(nameStart, end - nameStart));
  if (!character || (XmlCharactersOnly && !IsXmlCharacter(*character)))
    return Token::Error;
  Position = end + 1;
  return YieldCharacter(*character);
}

Token TextLexer::ReadTextRun(unsigned byteClass) {
  SkipAll(byteClass);
  while (!AtEnd() && !IsAscii(Document[Position])) {
    const size_t sequenceStart = Position;
    const UChar32 codePoint = NextCodePoint(Document, Position);
    if (codePoint < 0 || codePoint == 0xFFFE || codePoint == 0xFFFF) {
      TokenStart = sequenceStart;
      return Token::Error;
    }
    SkipAll(byteClass);
  }
  return Position == TokenStart ? Token::Error : YieldText(TokenStart);
}

bool TextLexer::ReadName() {
  if (!At(NameStart))
    return false;
  const size_t start = Position;
  size_t end = start + 1;
  while (end < Document.size() && Is(Document[end], NamePart))
    ++end;
  Position = end;
  Lexeme = {Document.data() + start, end - start};
  return true;
}

Token TextLexer::YieldText(size_t start) {
  LeadingSpace = PendingSpace == Space::Pending;
  PendingSpace = Space::None;
  Lexeme = {Document.data() + start, Position - start};
  Character.reset();
  return Token::Text;
}

Token TextLexer::YieldCharacter(char32_t character) {
  YieldText(Position);
  Character = character;
  return Token::Text;
}

/// Called after the "<" of something that is no tag.
bool TextLexer::SkipIgnoredMarkup() {
  if (Skip("!--"))
    return SkipThrough("-->");
  if (Skip("?"))
    return SkipThrough("?>");
  // An internal subset could declare entities, and we have none.
  return InProlog && Skip("!DOCTYPE") && At(Whitespace) && SkipThrough(">", '[');
}

/// False where the input ends before the terminator: markup cut short is refused, after the root
/// too.
bool TextLexer::SkipThrough(std::string_view terminator, char forbidden) {
  for (; !Skip(terminator); ++Position) {
    if (AtEnd() || IsControl(Document[Position]) || Document[Position] == forbidden) {
      TokenStart = Position;
      return false;
    }
  }
  return true;
}

inline bool TextLexer::Skip(std::string_view expected) {
  if (Document.size() - Position < expected.size() ||
      !std::equal(expected.begin(), expected.end(), Document.begin() + Position))
    return false;
  Position += expected.size();
  return true;
}

/// True if there was anything to skip.
inline bool TextLexer::SkipAll(unsigned byteClass) {
  const size_t start = Position;
  size_t end = start;
  if (byteClass & ContentText)
    end = SkipContentText(Document, end);
  while (end < Document.size() && Is(Document[end], byteClass))
    ++end;
  Position = end;
  return end != start;
}

inline void TextLexer::CollapseSpace() {
  if (SkipAll(Whitespace) && PendingSpace == Space::None)
    PendingSpace = Space::Pending;
}

inline bool TextLexer::At(unsigned byteClass) const {
  return !AtEnd() && Is(Document[Position], byteClass);
}

}  // namespace Xml
