// Writes a tree so that ParseDocument reads it back. Text is UTF-8 with CR LF line ends.
#pragma once

#include "files/file/file.h"
#include "files/xml/node.h"

namespace Xml {

struct WriteFlags {
  /// Every element and text on a line of its own, indented with tabs. Otherwise a line breaks only
  /// where a space stands next to a child.
  bool Indent = false;
  bool ByteOrderMark = false;
  bool NoDeclaration = false;
  /// The binary form; the other flags are then ignored.
  bool Binary = false;
};

/// Writes the document and flushes the output. Failures go to the output's error state.
void WriteDocument(const Node& root, o_file& output, WriteFlags flags = {});

}  // namespace Xml
