#include "files/xml/text_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>

#include "files/xml/format.h"
#include "files/xml/text_lexer.h"

namespace Xml {
namespace {

/// The attribute names of one element: no allocation for a few, and not quadratic for many.
class AttributeNames {
public:
  void Clear() {
    FewCount = 0;
    Rest.clear();
  }

  /// False if the name is there already.
  bool Insert(std::string_view name) {
    const auto fewEnd = Few.begin() + FewCount;
    if (std::find(Few.begin(), fewEnd, name) != fewEnd)
      return false;
    if (FewCount == Few.size())
      return Rest.insert(name).second;
    Few[FewCount++] = name;
    return true;
  }

private:
  std::array<std::string_view, 16> Few;
  size_t FewCount = 0;
  std::set<std::string_view> Rest;
};

class TextReader {
public:
  TextReader(std::string_view document, xml_reader_interface& target, ReadOptions options)
    : Lexer(document), Target(target) {
    Lexer.KeepValuesAsWritten(options.ValuesAsWritten);
    Lexer.TakeXmlCharactersOnly(options.XmlCharactersOnly);
  }

  ReadResult Parse() {
    Target.StartDocument();
    Advance();
    bool succeeded = Current == Token::StartTag && ParseElement(1, false);
    if (succeeded) {
      Lexer.PreserveSpace(false);
      succeeded = Advance() == Token::EndOfInput;
    }
    if (succeeded)
      Target.EndDocument();
    return {.Succeeded = succeeded, .Offset = Lexer.Offset()};
  }

private:
  Token Advance() { return Current = Lexer.Next(); }

  // Each Parse function below reads up to the last ">" of what it parses, and no token further:
  // the caller looks at what follows, first through the lexer's shortcuts for plain markup.

  /// Reads an element from its start tag on.
  bool ParseElement(size_t depth, bool parentPreserves) {
    const std::string_view name = Lexer.Name();
    if (!Open(name, depth))
      return false;
    bool preserves = parentPreserves;
    if (!ParseAttributes(preserves))
      return false;
    if (Current == Token::EmptyElementClose) {
      Target.EndElement();
      return true;
    }
    return Current == Token::TagClose && ParseBody(name, depth, preserves);
  }

  bool Open(std::string_view name, size_t depth) {
    if (depth > MaxDepth)
      return false;
    Target.StartElement(name);
    return true;
  }

  /// Reads an element from the ">" of its start tag on.
  bool ParseBody(std::string_view name, size_t depth, bool preserves) {
    if (const std::optional<std::string_view> text = Lexer.TakePlainContent(name)) {
      if (!text->empty())
        Target.AsciiText(*text);
    } else if (!ParseContent(name, depth, preserves)) {
      return false;
    }
    Target.EndElement();
    return true;
  }

  /// Reads from the start tag's name to the first token after the attributes.
  bool ParseAttributes(bool& preserves) {
    Seen.Clear();
    while (const std::optional<TextLexer::PlainAttribute> plain = Lexer.TakePlainAttribute()) {
      if (!Seen.Insert(plain->Name))
        return false;
      preserves = preserves || (plain->Name == "xml:space" && plain->Value == "preserve");
      Target.AsciiAttribute(plain->Name, plain->Value);
    }
    Advance();
    while (Current == Token::AttributeName) {
      const std::string_view name = Lexer.Name();
      if (!Seen.Insert(name) || Advance() != Token::ValueStart)
        return false;
      Advance();
      TakeAttribute(name, GatherText(), preserves);
    }
    return true;
  }

  void TakeAttribute(std::string_view name, std::u16string_view value, bool& preserves) {
    preserves = preserves || (name == "xml:space" && value == u"preserve");
    Target.Attribute(name, value);
  }

  /// Reads the content of the element and its end tag.
  bool ParseContent(std::string_view name, size_t depth, bool preserves) {
    while (true) {
      Lexer.PreserveSpace(preserves);
      const TextLexer::PlainMarkup plain = Lexer.TakePlainMarkup(name);
      switch (plain.What) {
        case TextLexer::PlainMarkup::EndTag:
          return true;
        case TextLexer::PlainMarkup::Leaf:
          if (depth + 1 > MaxDepth)
            return false;
          Target.AsciiLeaf(plain.Child, plain.Text);
          continue;
        case TextLexer::PlainMarkup::StartTag:
          if (!Open(plain.Child, depth + 1) || !ParseContent(plain.Child, depth + 1, preserves))
            return false;
          Target.EndElement();
          continue;
        case TextLexer::PlainMarkup::None:
          break;
      }
      Advance();
      if (const std::u16string_view text = GatherText(); !text.empty())
        Target.Text(text);
      if (Current != Token::StartTag)
        return ParseEndTag(name);
      if (!ParseElement(depth + 1, preserves))
        return false;
    }
  }

  bool ParseEndTag(std::string_view name) {
    return Current == Token::EndTag && Lexer.Name() == name && Advance() == Token::TagClose;
  }

  std::u16string_view GatherText() {
    Buffer.clear();
    for (; Current == Token::Text; Advance())
      Lexer.AppendText(Buffer);
    return Buffer;
  }

  TextLexer Lexer;
  xml_reader_interface& Target;
  Token Current = Token::EndOfInput;
  AttributeNames Seen;
  std::u16string Buffer;
};

}  // namespace

ReadResult ReadTextDocument(std::string_view document, xml_reader_interface& target,
                            ReadOptions options) {
  return TextReader(document, target, options).Parse();
}

}  // namespace Xml
