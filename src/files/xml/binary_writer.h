// Writes a tree in version 1 of the binary form, which binary_reader.h describes.
#pragma once

#include "files/file/file.h"
#include "files/xml/node.h"

namespace Xml {

/// True if the output holds no error afterwards. Texts and values end at their first NUL.
///
/// A tree that could not be read back (more than 255 attributes on an element, or beyond MaxDepth
/// or MaxBinaryNameSize) is "not supported", and nothing of it is written.
bool WriteBinaryDocument(const Node& root, o_file& output);

}  // namespace Xml
