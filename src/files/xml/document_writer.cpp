/*
 * Renders a tree as text through a buffer, or passes it to the binary writer. WriteElement and
 * WriteContent call each other down the tree, and the level they pass sets the indentation. The
 * buffer goes to the output at the start of an element once it has reached ChunkSize, and what
 * remains goes at the end of Write.
 */
#include "files/xml/document_writer.h"

#include "files/xml/binary_writer.h"
#include "files/xml/escape.h"
#include "files/xml/format.h"

namespace Xml {
namespace {

constexpr std::string_view Declaration = R"(<?xml version="1.0" encoding="UTF-8" ?>)";

class TreeWriter {
public:
  TreeWriter(o_file& output, WriteFlags flags) : Output(output), Flags(flags) {}

  void Write(const Node& root) {
    if (Flags.ByteOrderMark)
      Buffer += Utf8ByteOrderMark;
    if (!Flags.NoDeclaration)
      Buffer.append(Declaration).append(LineEnd);
    WriteElement(root, 0);
    Buffer += LineEnd;
    Output.WriteChecked(Buffer);
  }

private:
  void WriteElement(const Node& element, size_t level) {
    PassOnFullBuffer();
    Buffer.append("<").append(element.Name);
    // A comment gets no end tag, and attributes or children of such a node are not written.
    if (element.Name == CommentName)
      return WriteComment(element.Text.front());

    WriteAttributes(element);
    // An indented root without children takes the long way, so that its text still gets a line of
    // its own.
    const bool shortForm = element.Children.empty() && (level > 0 || !Flags.Indent);
    if (shortForm && element.Text.front().empty()) {
      Buffer += Flags.Indent ? " />" : "/>";
      return;
    }
    Buffer += '>';
    if (shortForm)
      EscapeText(Buffer, element.Text.front());
    else
      WriteContent(element, level);
    Buffer.append("</").append(element.Name).append(">");
  }

  void WriteComment(std::u16string_view text) {
    Buffer += ' ';
    EscapeComment(Buffer, text);
    Buffer += " -->";
  }

  void WriteAttributes(const Node& element) {
    for (const auto& [name, value] : element.Attributes) {
      Buffer.append(" ").append(name).append("=\"");
      EscapeText(Buffer, value, {.Attribute = true});
      Buffer += '"';
    }
  }

  void WriteContent(const Node& element, size_t level) {
    // Text i comes before child i and the last text after the last child, so there must be one
    // more text than children. The break before the closing tag uses the element's own level.
    for (size_t i = 0; i < element.Text.size(); ++i) {
      const bool childFollows = i < element.Children.size();
      if (WritePiece(element.Text[i], i == 0, level + 1))
        BreakLine(childFollows ? level + 1 : level);
      if (childFollows)
        WriteElement(*element.Children[i], level + 1);
    }
  }

  /// A space next to a child is written as the line break that it stands for. Returns whether a
  /// break must follow the piece.
  bool WritePiece(std::u16string_view piece, bool isFirst, size_t level) {
    const bool trailingSpace = piece.ends_with(u' ');
    if (trailingSpace)
      piece.remove_suffix(1);
    // Without Indent, a later piece " b " becomes break, "b", break. A lone " " is already used up
    // as the trailing space and gives one break, not two.
    const bool leadingSpace = !isFirst && piece.size() > 1 && piece.starts_with(u' ');
    if (leadingSpace)
      piece.remove_prefix(1);

    if (!piece.empty() && (Flags.Indent || leadingSpace))
      BreakLine(level);
    EscapeText(Buffer, piece);
    return Flags.Indent || trailingSpace;
  }

  void BreakLine(size_t level) { Buffer.append(LineEnd).append(Flags.Indent ? level : 0, '\t'); }

  void PassOnFullBuffer() {
    if (Buffer.size() < ChunkSize)
      return;
    Output.WriteChecked(Buffer);
    Buffer.clear();
  }

  o_file& Output;
  const WriteFlags Flags;
  std::string Buffer;
};

}  // namespace

void WriteDocument(const Node& root, o_file& output, WriteFlags flags) {
  if (flags.Binary)
    WriteBinaryDocument(root, output);
  else
    TreeWriter(output, flags).Write(root);
  output.Flush();
}

}  // namespace Xml
