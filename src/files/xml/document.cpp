/*
 * Builds a node tree from the calls that ReadDocument makes on TreeBuilder. Current is the
 * innermost open element: a start moves it down to a new child, an end moves it up to the parent.
 * A tree left half built by a failed reading is dropped with the builder.
 */
#include "files/xml/document.h"

#include "files/file/file.h"
#include "files/xml/format.h"

namespace Xml {
namespace {

class TreeBuilder final : public xml_reader_interface {
public:
  std::unique_ptr<Node> TakeRoot() { return std::move(Root); }

  void StartElement(std::string_view name) override {
    if (Current) {
      Current = &Current->AppendChild(name);
      return;
    }
    Root = std::make_unique<Node>(name);
    Current = Root.get();
  }

  void EndElement() override { Current = Current->Parent; }

  void Attribute(std::string_view name, std::u16string_view value) override {
    Current->Attributes.emplace(name, value);
  }

  void Text(std::u16string_view text) override { Current->Text.back() = text; }

  void AsciiText(std::string_view text) override {
    // Widens byte by byte, which is right only for ASCII.
    Current->Text.back().assign(text.begin(), text.end());
  }

private:
  std::unique_ptr<Node> Root;
  Node* Current = nullptr;
};

/// A NUL makes a text document malformed, so a disk image given by mistake is not read to its end.
std::string ReadDocumentBytes(i_file& input) {
  char chunk[ChunkSize];
  std::string bytes;
  while (const size_t count = input.Read(chunk, sizeof chunk)) {
    bytes.append(chunk, count);
    // Fewer bytes than the magic still count as binary if they match its beginning; a later chunk
    // then decides.
    const bool mayBeBinary = BinaryMagic.starts_with(bytes.substr(0, BinaryMagic.size()));
    if (!mayBeBinary && std::string_view(chunk, count).find('\0') != std::string_view::npos)
      break;
  }
  return bytes;
}

}  // namespace

ParsedDocument ParseDocument(std::string_view document, ReadOptions options) {
  TreeBuilder builder;
  const ReadResult result = ReadDocument(document, builder, options);
  return {.Root = result ? builder.TakeRoot() : nullptr,
          .Position = PositionOf(document, result.Offset)};
}

ParsedDocument ParseDocument(i_file& input) {
  // The bytes live only until this statement ends, so the tree must not hold views into them.
  ParsedDocument document = ParseDocument(ReadDocumentBytes(input));
  if (input.Failed())
    document.Root.reset();
  return document;
}

}  // namespace Xml
