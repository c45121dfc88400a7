#include "files/xml/text_lexer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <functional>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "files/xml/format.h"
#include "files/xml/text_runs.h"

namespace Xml {
namespace {

constexpr char32_t MaxCodePoint = 0x10FFFF;

// Classes of ASCII bytes. The last four say which bytes continue a run of text, and where.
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

constexpr std::array<uint8_t, 256> ByteClasses = [] {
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

bool Is(char byte, unsigned byteClass) {
  return (ByteClasses[static_cast<uint8_t>(byte)] & byteClass) != 0;
}

using TextRuns::SkipNameParts;

/// Where the run of ContentText that starts at `at` ends.
[[gnu::always_inline]] inline size_t SkipContentText(std::string_view document, size_t at) {
  return TextRuns::SkipPlainText(document, at);
}

/// The same for a text with lone spaces, as TakePlainContent takes it.
[[gnu::always_inline]] inline size_t SkipSpacedText(std::string_view document, size_t at) {
  return TextRuns::SkipSpacedRuns<TextRuns::SkipPlainText>(document, at);
}

/// Whether "</name>" stands at `at`, exactly so.
[[gnu::always_inline]] inline bool IsEndTagAt(std::string_view document, size_t at,
                                              std::string_view name) {
  const size_t size = name.size();
  if (document.size() - at < size + 3 || document[at] != '<' || document[at + 1] != '/' ||
      document[at + 2 + size] != '>')
    return false;
  const char* const here = document.data() + at + 2;
  const char* const there = name.data();
  // A name that lies before it in the document, as that of a start tag does, is compared a word at
  // a time where the document goes on far enough.
  const std::less_equal<> atMost;
  if (document.size() - (at + 2) >= size + TextRuns::WordSize && atMost(document.data(), there) &&
      atMost(there, here))
    return TextRuns::SameBytesWithRoom(here, there, size);
  for (size_t i = 0; i < size; ++i) {
    if (here[i] != there[i])
      return false;
  }
  return true;
}

bool IsAscii(char byte) {
  return static_cast<uint8_t>(byte) < 0x80;
}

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

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (U_IS_BMP(codePoint)) {
    out += static_cast<char16_t>(codePoint);
    return;
  }
  out += U16_LEAD(codePoint);
  out += U16_TRAIL(codePoint);
}

std::optional<char32_t> ParseCodePoint(std::string_view digits, int base) {
  uint32_t value = 0;
  const auto [end, failure] = std::from_chars(digits.begin(), digits.end(), value, base);
  if (failure != std::errc{} || end != digits.end() || value > MaxCodePoint)
    return std::nullopt;
  return value;
}

/// `name` is what stands between "&" and ";".
std::optional<char32_t> ResolveReference(std::string_view name) {
  static constexpr std::pair<std::string_view, char32_t> Entities[] = {
      {"lt", U'<'}, {"gt", U'>'}, {"amp", U'&'}, {"quot", U'"'}, {"apos", U'\''}};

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

std::optional<std::string_view> TextLexer::TakePlainContent(std::string_view name) {
  const size_t start = Position;
  const size_t end = SkipSpacedText(Document, start);
  Position = end;
  if (!TakeEndTag(name)) {
    Position = start;
    return std::nullopt;
  }
  return Document.substr(start, end - start);
}

bool TextLexer::TakeEndTag(std::string_view name) {
  if (PendingSpace == Space::Pending || !IsEndTagAt(Document, Position, name))
    return false;
  TokenStart = Position;
  Position += name.size() + 3;
  // As after the end tag's ">".
  PendingSpace = Space::None;
  return true;
}

TextLexer::PlainMarkup TextLexer::TakePlainMarkup(std::string_view name) {
  // Local, since a store through a char may change any member.
  const std::string_view document = Document;
  const size_t start = Position;
  if (PendingSpace == Space::Pending || document.size() - start < 3 || document[start] != '<')
    return {};
  if (document[start + 1] == '/') {
    if (!IsEndTagAt(document, start, name))
      return {};
    TokenStart = start;
    Position = start + name.size() + 3;
    PendingSpace = Space::None;
    return {.What = PlainMarkup::EndTag};
  }
  if (!Is(document[start + 1], NameStart))
    return {};
  const size_t nameEnd = SkipNameParts(document, start + 2);
  if (nameEnd == document.size() || document[nameEnd] != '>')
    return {};
  const std::string_view child = document.substr(start + 1, nameEnd - start - 1);

  // The content, if it is a plain text and the end tag follows.
  const size_t textStart = nameEnd + 1;
  const size_t textEnd = SkipSpacedText(document, textStart);
  TokenStart = start;
  if (IsEndTagAt(document, textEnd, child)) {
    Position = textEnd + child.size() + 3;
    // As after the end tag's ">".
    PendingSpace = Space::None;
    return {.What = PlainMarkup::Leaf,
            .Child = child,
            .Text = document.substr(textStart, textEnd - textStart)};
  }
  // As after the start tag's ">".
  Position = textStart;
  PendingSpace = Space::Suppressed;
  return {.What = PlainMarkup::StartTag, .Child = child};
}

std::optional<TextLexer::PlainAttribute> TextLexer::TakePlainAttribute() {
  const std::string_view document = Document;
  size_t at = Position;
  while (at < document.size() && Is(document[at], Whitespace))
    ++at;
  const size_t nameStart = at;
  if (at == document.size() || !Is(document[at], NameStart))
    return std::nullopt;
  at = SkipNameParts(document, at + 1);
  const size_t nameEnd = at;
  if (document.size() - at < 3 || document[at] != '=' ||
      (document[at + 1] != '"' && document[at + 1] != '\''))
    return std::nullopt;
  const char quote = document[at + 1];
  const size_t valueStart = at + 2;
  // A lone space between two such bytes means itself.
  at = quote == '"'
           ? TextRuns::SkipSpacedRuns<TextRuns::SkipPlainValue<'"'>>(document, valueStart)
           : TextRuns::SkipSpacedRuns<TextRuns::SkipPlainValue<'\''>>(document, valueStart);
  if (at == document.size() || document[at] != quote)
    return std::nullopt;
  TokenStart = nameStart;
  Position = at + 1;
  // As after the closing quote.
  PendingSpace = Space::Suppressed;
  return PlainAttribute{.Name = document.substr(nameStart, nameEnd - nameStart),
                        .Value = document.substr(valueStart, at - valueStart)};
}

Token TextLexer::NextInContent() {
  do {
    if (!Preserving)
      CollapseSpace();
    TokenStart = Position;
    if (AtEnd())
      return Token::EndOfInput;
    if (Document[Position] == '&')
      return ReadReference();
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
  if (!ValuesAsWritten)
    CollapseSpace();
  TokenStart = Position;
  if (AtEnd())
    return Token::EndOfInput;
  if (Document[Position] == '&')
    return ReadReference();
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
    return Token::EndOfInput;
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

Token TextLexer::ReadReference() {
  const size_t nameStart = Position + 1;
  const size_t end = Document.find(';', nameStart);
  if (end == Document.npos)
    return Token::Error;
  const auto character = ResolveReference(Document.substr(nameStart, end - nameStart));
  if (!character)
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
