#include "files/registry/key_document.h"

namespace Common::Registry {
namespace {

constexpr std::string_view RootTag = "registry";
constexpr std::string_view NameAttribute = "name";
constexpr std::string_view TypeAttribute = "type";

}  // namespace

std::unique_ptr<Xml::Node> NewRootElement(std::u16string_view keyName) {
  auto root = std::make_unique<Xml::Node>(RootTag);
  root->SetAttribute(NameAttribute, keyName);
  return root;
}

Xml::Node& AppendKeyElement(Xml::Node& key, std::u16string_view name) {
  Xml::Node& element = key.AppendChild(KeyTag);
  element.SetAttribute(NameAttribute, name);
  return element;
}

Xml::Node& AppendValueElement(Xml::Node& key, std::u16string_view name, const StoredValue& value) {
  Xml::Node& element = key.AppendChild(ValueTag);
  element.SetAttribute(NameAttribute, name);
  WriteValueElement(element, value);
  return element;
}

bool HasEntryName(const Xml::Node& element) {
  return element.Attributes.contains(NameAttribute);
}

std::u16string GetEntryName(const Xml::Node& element) {
  return element.GetAttribute(NameAttribute);
}

StoredValue ReadValueElement(const Xml::Node& element) {
  return {.Type = element.GetAttribute(TypeAttribute), .Text = element.Text.front()};
}

void WriteValueElement(Xml::Node& element, const StoredValue& value) {
  element.SetAttribute(TypeAttribute, value.Type);
  element.Text.front() = value.Text;
}

}  // namespace Common::Registry
