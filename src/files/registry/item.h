#pragma once

#include <compare>
#include <memory>
#include <string>
#include <vector>

#include "files/registry/stored_value.h"

namespace Common::Registry {

enum class EntrySort { Key, Value };

/// Names a subkey or value within its key, in the stored spelling.
struct Entry {
  EntrySort Sort;
  std::u16string Name;

  auto operator<=>(const Entry&) const = default;
};

/// One shape for the places where keys and values are kept: the mount tree, a hive's directory, a
/// key file and an element of one. What a place cannot do throws Code::NotSupported.
class Item {
public:
  Item() = default;
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  virtual ~Item() = default;

  virtual std::vector<Entry> ListEntries() const = 0;
  /// Null if the entry is no longer there.
  virtual std::unique_ptr<Item> OpenItem(const Entry& entry) = 0;
  virtual std::unique_ptr<Item> CreateSubitem(const Entry& entry);
  virtual void Delete(const Entry& entry);

  /// Tells the item that its own entry was deleted.
  virtual void MarkDeleted() {}

  virtual StoredValue GetValue() const;
  virtual void SetValue(const StoredValue& value);
};

}  // namespace Common::Registry
