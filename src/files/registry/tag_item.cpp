#include "files/registry/tag_item.h"

#include "files/registry/key_document.h"
#include "files/registry/registry_error.h"
#include "files/xml/format.h"

namespace Common::Registry {
namespace {

Entry EntryOf(const Xml::Node& element) {
  return {element.Name == ValueTag ? EntrySort::Value : EntrySort::Key, GetEntryName(element)};
}

std::size_t DepthOf(const Xml::Node& element) {
  return element.Parent ? DepthOf(*element.Parent) + 1 : 1;
}

}  // namespace

std::vector<Entry> TagItem::ListEntries() const {
  std::vector<Entry> entries;
  entries.reserve(Element.Children.size());
  for (const auto& child : Element.Children)
    entries.push_back(EntryOf(*child));
  return entries;
}

std::unique_ptr<Item> TagItem::OpenItem(const Entry& entry) {
  Xml::Node* const child = FindChild(entry);
  return child ? std::make_unique<TagItem>(File, *child) : nullptr;
}

std::unique_ptr<Item> TagItem::CreateSubitem(const Entry& entry) {
  // One level more would make the whole file unreadable.
  if (DepthOf(Element) >= Xml::MaxDepth)
    throw MakeError(Code::NotSupported);
  Xml::Node& child = entry.Sort == EntrySort::Key ? AppendKeyElement(Element, entry.Name)
                                                  : AppendValueElement(Element, entry.Name, {});
  File->MarkModified();
  return std::make_unique<TagItem>(File, child);
}

void TagItem::Delete(const Entry& entry) {
  const Xml::Node* const child = FindChild(entry);
  if (!child)
    throw MakeError(Code::CannotRemoveTag);
  Element.RemoveChild(*child);
  File->MarkModified();
}

StoredValue TagItem::GetValue() const {
  return ReadValueElement(Element);
}

void TagItem::SetValue(const StoredValue& value) {
  if (value == GetValue())
    return;
  WriteValueElement(Element, value);
  File->MarkModified();
}

Xml::Node* TagItem::FindChild(const Entry& entry) const {
  for (const auto& child : Element.Children) {
    if (EntryOf(*child) == entry)
      return child.get();
  }
  return nullptr;
}

}  // namespace Common::Registry
