// Handles to the keys and values of the registry; registry.h opens the first one.
//
// Names are found in any letter case, and keep the spelling in which they were created. Failures
// are thrown, with the codes of registry_error.h or those of the file library. Handles may be
// copied, and used and released on any thread.
//
// A key file is read when the first handle reaches it. Changes go to the disk when the last handle
// into that file is released; a failure to write them is traced, not reported.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/registry/item.h"
#include "files/registry/reg_value_data.h"

namespace Common {

namespace Registry {

class Node;

class Handle {
public:
  explicit Handle(std::shared_ptr<Node> node);

  /// Still answers after the entry was deleted.
  std::u16string GetName() const;

protected:
  std::shared_ptr<Node> NodePtr;
};

}  // namespace Registry

/// Once the value is deleted, both operations throw Code::CannotReadValue.
class RegValue : public Registry::Handle {
public:
  using Handle::Handle;

  RegValueData GetValue() const;
  void SetValue(const RegValueData& data) const;
};

/// A path is key names separated by backslashes; one may end it.
class RegKey : public Registry::Handle {
public:
  template <typename Child>
  class Iterator;
  using KeyIterator = Iterator<RegKey>;
  using ValueIterator = Iterator<RegValue>;

  using Handle::Handle;

  /// Walk the entries that the key has now, in their stored order.
  KeyIterator CreateKeyIterator() const;
  ValueIterator CreateValueIterator() const;

  /// Opens the value, or makes it an empty string. A backslash is part of the name here, but no
  /// lookup finds such a value again.
  RegValue CreateValue(std::u16string_view name) const;
  RegValue OpenValue(std::u16string_view name) const;
  void DeleteValue(std::u16string_view name) const;

  /// Creates those keys of the path that are missing.
  RegKey CreateSubkey(std::u16string_view path) const;
  RegKey OpenSubkey(std::u16string_view path) const;

  /// Both delete the key with everything below it.
  void DeleteSubkey(std::u16string_view path) const;
  void DeleteTree(std::u16string_view path) const { DeleteSubkey(path); }
};

template <typename Child>
class RegKey::Iterator {
public:
  /// False after the last entry, and once the key itself is deleted.
  bool IsValid() const;
  void Next() { ++Position; }

  /// Empty if the entry has been deleted or cannot be opened.
  std::optional<Child> Get() const;

private:
  friend RegKey;
  Iterator(std::shared_ptr<Registry::Node> parent, Registry::EntrySort sort);

  std::shared_ptr<Registry::Node> Parent;
  std::vector<Registry::Entry> Entries;
  std::size_t Position = 0;
};

}  // namespace Common
