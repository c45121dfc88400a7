// Reads the binary form of a document.
//
// After the magic come a version byte, a byte that is ignored, and the root element. Numbers are
// 32-bit varints (seven bits a byte, lowest first). A name is a number, followed on its first use
// by its length and its bytes.
//
//   version 1   element = name, attribute count (one byte), (name, string)...,
//                         text count, string, (element, string)...
//               string  = length, UTF-8
//   version 2   element = name, (name, item)..., 0, item, (element, item)..., 0
//               item    = 2 * length, UTF-8  |  2 * length + 1, raw bytes
#pragma once

#include "files/xml/reader.h"

namespace Xml {

/// `body` is the document without its magic; bytes after the root element are ignored. False for
/// an unknown version, a document cut short, an overlong number, malformed UTF-8, or one that goes
/// beyond MaxDepth or MaxBinaryNameSize.
bool ReadBinaryDocument(std::string_view body, xml_reader_interface& target);

}  // namespace Xml
