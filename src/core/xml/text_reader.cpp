#include "core/xml/text_reader.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "core/xml/format.h"
#include "core/xml/text_lexer.h"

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
  TextReader(std::string_view document, xml_reader_interface& target)
    : Lexer(document), Target(target) {}

  ReadResult Parse() {
    Target.StartDocument();
    Advance();
    const bool succeeded =
        Current == Token::StartTag && ParseElement(1, false) && Current == Token::EndOfInput;
    if (succeeded)
      Target.EndDocument();
    return {.Succeeded = succeeded, .Offset = Lexer.Offset()};
  }

private:
  Token Advance() { return Current = Lexer.Next(); }

  /// Reads from the element's start tag up to the first token after the element.
  bool ParseElement(size_t depth, bool parentPreserves) {
    if (depth > MaxDepth)
      return false;
    const std::string_view name = Lexer.Name();
    Target.StartElement(name);

    bool preserves = parentPreserves;
    if (Advance() == Token::AttributeName && !ParseAttributes(preserves))
      return false;
    if (Current != Token::EmptyElementClose &&
        !(Current == Token::TagClose && ParseContent(depth, preserves) && ParseEndTag(name)))
      return false;

    Target.EndElement();
    Lexer.PreserveSpace(parentPreserves);
    Advance();
    return true;
  }

  bool ParseAttributes(bool& preserves) {
    Seen.Clear();
    while (Current == Token::AttributeName) {
      const std::string_view name = Lexer.Name();
      if (!Seen.Insert(name) || Advance() != Token::ValueStart)
        return false;
      Advance();
      const std::u16string_view value = GatherText();
      preserves = preserves || (name == "xml:space" && value == u"preserve");
      Target.Attribute(name, value);
    }
    return true;
  }

  bool ParseContent(size_t depth, bool preserves) {
    Lexer.PreserveSpace(preserves);
    Advance();
    while (true) {
      if (const std::u16string_view text = GatherText(); !text.empty())
        Target.Text(text);
      if (Current != Token::StartTag)
        return true;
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

ReadResult ReadTextDocument(std::string_view document, xml_reader_interface& target) {
  return TextReader(document, target).Parse();
}

}  // namespace Xml
