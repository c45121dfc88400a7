// The lexer's short ways through markup that is plain: an element that holds only a plain text,
// a start tag without attributes, an attribute of a plain value. Each takes what the tokens would
// tell, or nothing.
#include <cstddef>
#include <functional>

#include "files/xml/lexer_bytes.h"
#include "files/xml/text_lexer.h"
#include "files/xml/text_runs.h"

namespace Xml {
namespace {

using LexerBytes::Is;
using LexerBytes::NameStart;
using LexerBytes::Whitespace;
using TextRuns::SkipNameParts;

/// Where a plain text that starts at `at` ends, lone spaces and all, as TakePlainContent takes it.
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

}  // namespace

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

}  // namespace Xml
