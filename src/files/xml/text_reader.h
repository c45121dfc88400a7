// The grammar of XML text, over the tokens of TextLexer.
#pragma once

#include "files/xml/reader.h"

namespace Xml {

/// ReadDocument for a document known to be text: one root element, and around it only white space,
/// comments, processing instructions and a DOCTYPE. White space is kept as written inside an
/// element with xml:space="preserve", and in attribute values as `options` say.
ReadResult ReadTextDocument(std::string_view document, xml_reader_interface& target,
                            ReadOptions options = {});

}  // namespace Xml
