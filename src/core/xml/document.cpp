#include "core/xml/document.h"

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

private:
  std::unique_ptr<Node> Root;
  Node* Current = nullptr;
};

}  // namespace

ParsedDocument ParseDocument(std::string_view document) {
  TreeBuilder builder;
  const ReadResult result = ReadDocument(document, builder);
  return {.Root = result ? builder.TakeRoot() : nullptr,
          .Position = PositionOf(document, result.Offset)};
}

}  // namespace Xml
