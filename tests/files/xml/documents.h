/*
 * Gives the XML tests short ways to turn documents into comparable text and back: Parsed reads a
 * document and describes its tree, and Written gives the bytes of a tree. SmallDisk stands in for
 * a file that runs full.
 */
#pragma once

#include <string>

#include "base/common/text_conversion.h"
#include "files/file/memory_file.h"
#include "files/xml/document.h"
#include "files/xml/document_writer.h"

namespace Xml::Testing {

/// A tree as `name(attribute=value)[text|child|text]`, in which every space shows.
inline std::string Describe(const Node& node) {
  std::string text = node.Name;
  for (const auto& [name, value] : node.Attributes)
    text += '(' + name + '=' + Common::Utf16ToUtf8(value) + ')';
  // A node has one more text than it has children; at() throws if a tree breaks that rule, where
  // [] would read out of bounds.
  text += '[' + Common::Utf16ToUtf8(node.Text.at(0));
  for (size_t i = 0; i < node.Children.size(); ++i)
    text += '|' + Describe(*node.Children[i]) + '|' + Common::Utf16ToUtf8(node.Text.at(i + 1));
  return text + ']';
}

// A described tree contains a "[", so it can never be mistaken for "failed".
inline std::string Parsed(std::string_view document) {
  const auto root = ParseDocument(document).Root;
  return root ? Describe(*root) : "failed";
}

inline std::string Written(const Node& root, WriteFlags flags) {
  Common::MemoryFile file;
  WriteDocument(root, file, flags);
  file.ThrowIfFailed();
  return file.TakeBuffer();
}

inline std::string Repeat(std::string_view text, size_t count) {
  std::string repeated;
  while (count-- > 0)
    repeated += text;
  return repeated;
}

/// Takes `Room` bytes, and then no more.
struct SmallDisk final : o_file {
  explicit SmallDisk(size_t room) : Room(room) {}

  // A short count is the only sign of the full disk; no error is set here.
  size_t Write(const void*, size_t size) override {
    const size_t taken = std::min(size, Room);
    Room -= taken;
    return taken;
  }

  size_t Room;
};

}  // namespace Xml::Testing
