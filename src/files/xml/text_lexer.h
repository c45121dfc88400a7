// The tokenizer of XML text. It works in place on a UTF-8 document in memory and allocates nothing.
//
// Comments, processing instructions and a DOCTYPE are skipped. White space is normalised: it
// vanishes after a start tag, before an end tag and at both ends of an attribute value, and every
// other run becomes one space; attribute values may be asked for as written instead. The lexer
// does not check how tokens fit together: ReadDocument does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Xml {

enum class Token {
  EndOfInput,
  Error,
  StartTag,           ///< "<name"
  EndTag,             ///< "</name"
  TagClose,           ///< ">"
  EmptyElementClose,  ///< "/>"
  AttributeName,
  ValueStart,  ///< "=" and the opening quote; the closing quote makes no token
  Text,        ///< one stretch of a text or a value; stretches that follow each other join up
};

class TextLexer {
public:
  /// `document` must outlive the lexer. A byte order mark at its start is skipped.
  explicit TextLexer(std::string_view document);

  /// Reads the next token. Nothing useful follows EndOfInput or Error.
  Token Next();

  /// The name of a StartTag, EndTag or AttributeName token; a view into the document.
  std::string_view Name() const { return Lexeme; }

  /// Appends what a Text token stands for.
  void AppendText(std::u16string& out) const;

  /// Just after the ">" of a start tag: if the element holds no more than a text that means what
  /// its bytes say (ASCII, no markup or reference, and no space at its ends or beside another) and
  /// ends at once with "</name>", takes all up to that ">" and returns the text, which may be
  /// empty. Otherwise takes nothing. The tokens would tell the same; most elements of a packet are
  /// so.
  std::optional<std::string_view> TakePlainContent(std::string_view name);

  /// In content, where no space is pending: takes "</name>" if it stands next, exactly so.
  bool TakeEndTag(std::string_view name);

  /// What TakePlainMarkup took.
  struct PlainMarkup {
    enum Kind {
      None,      ///< nothing: what stands next is not so plain
      EndTag,    ///< "</name>" of the element whose content is read
      StartTag,  ///< "<child>" without attributes or space; the lexer stands after its ">"
      Leaf,      ///< "<child>text</child>", the text as TakePlainContent takes it
    };
    Kind What = None;
    std::string_view Child;
    std::string_view Text;
  };
  /// In the content of `name`, where no space is pending: what TakeEndTag(name) would take, or
  /// else a start tag without attributes or space, and after it what TakePlainContent would take,
  /// in one step. After a StartTag or a Leaf, Offset is where the start tag begins.
  PlainMarkup TakePlainMarkup(std::string_view name);

  struct PlainAttribute {
    std::string_view Name;
    std::string_view Value;
  };
  /// In a tag: takes the attribute that stands next if it is written name="value" (or with single
  /// quotes) and its value is such a text as TakePlainContent takes.
  std::optional<PlainAttribute> TakePlainAttribute();

  /// Where the last token starts; after an Error, where the document goes wrong.
  size_t Offset() const { return TokenStart; }

  /// While on, white space between tags is text like any other.
  void PreserveSpace(bool preserve) { Preserving = preserve; }

  /// While on, the spaces of an attribute value are text like any other, at its ends too, and a
  /// tab or line end written as it is stands for one space.
  void KeepValuesAsWritten(bool keep) { ValuesAsWritten = keep; }

  /// While on, a reference to a character that no document may hold is an error.
  void TakeXmlCharactersOnly(bool only) { XmlCharactersOnly = only; }

private:
  enum class Condition { Content, Tag, Value, CData };
  enum class Space { None, Pending, Suppressed };

  Token NextInContent();
  Token NextInTag();
  Token NextInValue();
  Token NextInCData();

  Token ReadStartTag();
  Token ReadEndTag();
  Token ReadValueStart();
  bool ReadEndOrReference(bool keepSpace, Token& token);
  Token ReadReference();
  Token ReadTextRun(unsigned byteClass);
  bool ReadName();
  Token YieldText(size_t start);
  Token YieldCharacter(char32_t character);

  bool SkipIgnoredMarkup();
  bool SkipThrough(std::string_view terminator, char forbidden = '\0');
  bool Skip(std::string_view expected);
  bool SkipAll(unsigned byteClass);
  void CollapseSpace();
  bool At(unsigned byteClass) const;
  bool AtEnd() const { return Position == Document.size(); }

  std::string_view Document;
  size_t Position = 0;
  size_t TokenStart = 0;
  Condition State = Condition::Content;
  Space PendingSpace = Space::Suppressed;
  char Quote = '"';
  bool Preserving = false;
  bool ValuesAsWritten = false;
  bool XmlCharactersOnly = false;
  /// Until the root's start tag: only there may the document's type be declared.
  bool InProlog = true;

  // A Text token is an optional space followed by either the lexeme or the character.
  bool LeadingSpace = false;
  std::string_view Lexeme;
  std::optional<char32_t> Character;
};

}  // namespace Xml
