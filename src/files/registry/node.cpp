#include "files/registry/node.h"

#include "base/common/text_conversion.h"
#include "files/registry/registry_error.h"

namespace Common::Registry {
namespace {

std::u16string InUpperCase(std::u16string_view name) {
  std::u16string upper(name);
  ToUpperInPlace(upper);
  return upper;
}

}  // namespace

std::vector<Entry> Node::ListEntries(EntrySort sort) const {
  if (!ItemPtr)
    return {};
  std::vector<Entry> entries = ItemPtr->ListEntries();
  std::erase_if(entries, [sort](const Entry& entry) { return entry.Sort != sort; });
  return entries;
}

std::optional<Entry> Node::FindEntry(EntrySort sort, std::u16string_view name) const {
  const std::u16string wanted = InUpperCase(name);
  for (const Entry& entry : ListEntries(sort)) {
    if (InUpperCase(entry.Name) == wanted)
      return entry;
  }
  return std::nullopt;
}

std::shared_ptr<Node> Node::GetNode(const Entry& entry) {
  Item& item = GetLiveItem();
  if (auto child = GetChild(entry); child && child->ItemPtr)
    return child;
  auto opened = item.OpenItem(entry);
  if (!opened)
    throw MakeError(Code::EntryDeleted);
  return AddChild(entry, std::move(opened));
}

std::shared_ptr<Node> Node::TryHoldChild(EntrySort sort, std::u16string_view name) {
  if (const auto existing = FindEntry(sort, name))
    return GetNode(*existing);
  const Entry entry{sort, std::u16string(name)};
  return AddChild(entry, GetLiveItem().CreateSubitem(entry));
}

void Node::DeleteEntry(const Entry& entry) {
  GetLiveItem().Delete(entry);
  if (const auto child = GetChild(entry))
    child->MarkNodeDeleted();
}

Item& Node::GetLiveItem() const {
  if (!ItemPtr)
    throw MakeError(Code::ItemDeleted);
  return *ItemPtr;
}

std::shared_ptr<Node> Node::GetChild(const Entry& entry) const {
  const auto cached = ChildCache.find(entry);
  return cached == ChildCache.end() ? nullptr : cached->second.lock();
}

std::shared_ptr<Node> Node::AddChild(const Entry& entry, std::unique_ptr<Item> item) {
  auto child = std::make_shared<Node>(entry.Name, shared_from_this(), std::move(item));
  ChildCache[entry] = child;
  return child;
}

void Node::MarkNodeDeleted() {
  if (!ItemPtr)
    return;
  for (const auto& [entry, cached] : ChildCache) {
    if (const auto child = cached.lock())
      child->MarkNodeDeleted();
  }
  ItemPtr->MarkDeleted();
  ItemPtr.reset();
}

}  // namespace Common::Registry
