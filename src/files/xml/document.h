// Whole documents as trees of Xml::Node.
//
// The model is narrow: elements, attributes and text, in UTF-8, without namespaces. Both the text
// and the binary form are read; reader.h and text_lexer.h say what is accepted.
#pragma once

#include <memory>
#include <string_view>

#include "files/xml/node.h"
#include "files/xml/reader.h"

class i_file;

namespace Xml {

struct ParsedDocument {
  /// Null if the document is malformed or has no root element.
  std::unique_ptr<Node> Root;
  /// Where the document ended or went wrong.
  TextPosition Position;
};

ParsedDocument ParseDocument(std::string_view document, ReadOptions options = {});

/// Reads from the current position on. A read error gives no root, and stays in the error state.
ParsedDocument ParseDocument(i_file& input);

}  // namespace Xml
