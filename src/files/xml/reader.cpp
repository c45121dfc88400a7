/*
 * Tells the two stored forms apart by their first bytes, and supplies the default events that turn
 * the ASCII shortcuts into the general calls.
 */
#include "files/xml/reader.h"

#include <string>

#include "files/xml/binary_reader.h"
#include "files/xml/format.h"
#include "files/xml/text_reader.h"

namespace Xml {

void xml_reader_interface::AsciiText(std::string_view text) {
  const std::u16string wide(text.begin(), text.end());
  Text(wide);
}

void xml_reader_interface::AsciiAttribute(std::string_view name, std::string_view value) {
  const std::u16string wide(value.begin(), value.end());
  Attribute(name, wide);
}

void xml_reader_interface::AsciiLeaf(std::string_view name, std::string_view text) {
  StartElement(name);
  // Text is promised never to be empty, so an empty leaf makes no text event.
  if (!text.empty())
    AsciiText(text);
  EndElement();
}

ReadResult ReadDocument(std::string_view document, xml_reader_interface& target,
                        ReadOptions options) {
  if (document.starts_with(BinaryMagic))
    return {.Succeeded = ReadBinaryDocument(document.substr(BinaryMagic.size()), target)};
  return ReadTextDocument(document, target, options);
}

// Scans from the start on each call. An offset past the end counts the whole document. A tab moves
// column 3 to 9, and column 9 to 17.
TextPosition PositionOf(std::string_view document, size_t offset) {
  constexpr uint32_t TabWidth = 8;
  TextPosition position;
  for (const char byte : document.substr(0, offset)) {
    if (byte == '\n')
      position = {.Line = position.Line + 1};
    else if (byte == '\t')
      position.Column += TabWidth - (position.Column - 1) % TabWidth;
    else
      ++position.Column;
  }
  return position;
}

}  // namespace Xml
