// Reads a document, text or binary, as a series of events.
//
// This is the quick way in: nothing is allocated for an element, so a caller that needs less than
// the tree of Xml::Node can build just what it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Xml {

/// Receives the events. Names and raw items are views into the document and last as long as it
/// does; values and texts last only for the call.
class xml_reader_interface {
public:
  virtual ~xml_reader_interface() = default;

  virtual void StartDocument() {}
  virtual void EndDocument() {}
  virtual void StartElement(std::string_view /*name*/) {}
  virtual void EndElement() {}

  /// Follows StartElement. Only the binary form can repeat a name; its first value counts.
  virtual void Attribute(std::string_view /*name*/, std::u16string_view /*value*/) {}

  /// The same, in the place of Attribute, for a value that is ASCII and stands in the document as
  /// it is written. The default widens it for Attribute.
  virtual void AsciiAttribute(std::string_view name, std::string_view value);

  /// The whole text between two tags, references and CDATA resolved. Never empty.
  virtual void Text(std::u16string_view /*text*/) {}

  /// The same, in the place of Text, for a text that is ASCII and stands in the document as it is
  /// written: its bytes, which last as long as the document does. The default widens it for Text.
  virtual void AsciiText(std::string_view text);

  /// In the place of StartElement, AsciiText and EndElement, for an element that has no attributes
  /// and holds no more than such a text, which may be empty. The default makes those calls.
  virtual void AsciiLeaf(std::string_view name, std::string_view text);

  /// Bytes that the binary form holds in the place of a text.
  virtual void RawItem(std::string_view /*bytes*/) {}
};

struct ReadResult {
  bool Succeeded = false;
  /// The byte at which a text document ended or went wrong; 0 for a binary one.
  size_t Offset = 0;

  explicit operator bool() const { return Succeeded; }
};

/// How a text document is read; the binary form holds every value as it was written anyway.
struct ReadOptions {
  /// By default an attribute value loses the white space at its ends, and each run of it inside
  /// becomes one space, as packets and the settings store are read: their writers keep what is
  /// meant by writing such spaces as references. With this on, each character of a value stands
  /// for itself, as a person who writes a document by hand means it, but for a tab or a line end
  /// (CR LF, CR or LF) written as it is, which is a space, as every reader of XML takes it: only
  /// a reference ("&#9;", "&#10;") gives the character.
  bool ValuesAsWritten = false;
  /// With this on, a character reference must name a character that a document may hold: a tab,
  /// a line end, or one from U+0020 on, but for the surrogates, U+FFFE and U+FFFF. By default
  /// every code point is taken, U+0000 and a lone surrogate too, as our own writers write them.
  bool XmlCharactersOnly = false;
};

/// Fails for a document that is not well formed or nests deeper than MaxDepth. The events then
/// simply stop, with elements left open. A binary document may be well formed and have no root.
ReadResult ReadDocument(std::string_view document, xml_reader_interface& target,
                        ReadOptions options = {});

/// Both count from 1. Columns count bytes, with a tab stop every eight.
struct TextPosition {
  uint32_t Line = 1;
  uint32_t Column = 1;

  bool operator==(const TextPosition&) const = default;
};

TextPosition PositionOf(std::string_view document, size_t offset);

}  // namespace Xml
