#include "files/registry/reg_key.h"

#include <algorithm>

#include "base/common/critical_section.h"
#include "files/registry/node.h"
#include "files/registry/registry_error.h"

namespace Common {

using namespace Registry;

namespace {

/// One lock serves all instances, because file locks do not keep one process from itself.
[[nodiscard]] std::lock_guard<CriticalSection> LockRegistry() {
  static constinit CriticalSection section;
  return std::lock_guard(section);
}

/// A reference that lets go of the node under the lock, since that may write a key file.
std::shared_ptr<Node> ReleasedUnderLock(std::shared_ptr<Node> node) {
  Node* const address = node.get();
  return {address, [held = std::move(node)](Node*) mutable {
            const auto lock = LockRegistry();
            held.reset();
          }};
}

/// Cuts the first name, and the backslash after it, off the path.
std::u16string_view SplitPath(std::u16string_view& path) {
  const std::u16string_view name = path.substr(0, path.find(u'\\'));
  path.remove_prefix(std::min(name.size() + 1, path.size()));
  return name;
}

struct Cursor {
  std::shared_ptr<Node> Parent;
  Entry Child;
};

std::optional<Cursor> Walk(std::shared_ptr<Node> key, EntrySort sort, std::u16string_view path) {
  while (true) {
    const std::u16string_view name = SplitPath(path);
    if (name.empty() || (sort == EntrySort::Value && !path.empty()))
      return std::nullopt;
    const auto entry = key->FindEntry(sort, name);
    if (!entry)
      return std::nullopt;
    if (path.empty())
      return Cursor{std::move(key), *entry};
    key = key->GetNode(*entry);
  }
}

/// A key on the way that cannot be opened counts as missing, with its error as the cause.
Cursor Find(std::shared_ptr<Node> key, EntrySort sort, std::u16string_view path,
            ErrorLocation where = ErrorLocation::Here()) {
  Error cause;
  try {
    if (auto cursor = Walk(std::move(key), sort, path))
      return std::move(*cursor);
  } catch (const Error& error) {
    cause = error;
  }
  const bool isKey = sort == EntrySort::Key;
  throw MakeError(isKey ? Code::SubkeyNotFound : Code::ValueNotFound, where)
      .SetProperty(isKey ? "Key" : "Value", std::u16string(path))
      .SetNested(cause);
}

Item& ValueItemOf(const Node& node, ErrorLocation where = ErrorLocation::Here()) {
  if (!node.GetItem())
    throw MakeError(Code::CannotReadValue, where);
  return *node.GetItem();
}

}  // namespace

Handle::Handle(std::shared_ptr<Node> node) : NodePtr(ReleasedUnderLock(std::move(node))) {}

std::u16string Handle::GetName() const {
  return NodePtr->GetName();
}

RegValueData RegValue::GetValue() const {
  const auto lock = LockRegistry();
  return Deserialize(ValueItemOf(*NodePtr).GetValue());
}

void RegValue::SetValue(const RegValueData& data) const {
  const auto lock = LockRegistry();
  ValueItemOf(*NodePtr).SetValue(Serialize(data));
}

RegKey::KeyIterator RegKey::CreateKeyIterator() const {
  return {NodePtr, EntrySort::Key};
}

RegKey::ValueIterator RegKey::CreateValueIterator() const {
  return {NodePtr, EntrySort::Value};
}

RegValue RegKey::CreateValue(std::u16string_view name) const {
  const auto lock = LockRegistry();
  return RegValue(NodePtr->TryHoldChild(EntrySort::Value, name));
}

RegValue RegKey::OpenValue(std::u16string_view name) const {
  const auto lock = LockRegistry();
  const Cursor cursor = Find(NodePtr, EntrySort::Value, name);
  return RegValue(cursor.Parent->GetNode(cursor.Child));
}

void RegKey::DeleteValue(std::u16string_view name) const {
  const auto lock = LockRegistry();
  const Cursor cursor = Find(NodePtr, EntrySort::Value, name);
  cursor.Parent->DeleteEntry(cursor.Child);
}

RegKey RegKey::CreateSubkey(std::u16string_view path) const {
  const auto lock = LockRegistry();
  std::shared_ptr<Node> key = NodePtr;
  do
    key = key->TryHoldChild(EntrySort::Key, SplitPath(path));
  while (!path.empty());
  return RegKey(std::move(key));
}

RegKey RegKey::OpenSubkey(std::u16string_view path) const {
  const auto lock = LockRegistry();
  const Cursor cursor = Find(NodePtr, EntrySort::Key, path);
  return RegKey(cursor.Parent->GetNode(cursor.Child));
}

void RegKey::DeleteSubkey(std::u16string_view path) const {
  const auto lock = LockRegistry();
  const Cursor cursor = Find(NodePtr, EntrySort::Key, path);
  cursor.Parent->DeleteEntry(cursor.Child);
}

template <typename Child>
RegKey::Iterator<Child>::Iterator(std::shared_ptr<Node> parent, EntrySort sort)
  : Parent(std::move(parent)) {
  const auto lock = LockRegistry();
  Entries = Parent->ListEntries(sort);
}

template <typename Child>
bool RegKey::Iterator<Child>::IsValid() const {
  const auto lock = LockRegistry();
  return Parent->GetItem() && Position < Entries.size();
}

template <typename Child>
std::optional<Child> RegKey::Iterator<Child>::Get() const {
  const auto lock = LockRegistry();
  if (!IsValid())
    return std::nullopt;
  try {
    return Child(Parent->GetNode(Entries[Position]));
  } catch (const Error&) {
    return std::nullopt;
  }
}

template class RegKey::Iterator<RegKey>;
template class RegKey::Iterator<RegValue>;

}  // namespace Common
