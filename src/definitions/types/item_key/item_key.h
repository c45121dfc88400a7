#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/common/guid.h"

namespace Serialization {
class Deserializer;
class Serializer;
}  // namespace Serialization

namespace Gtob::Gxt {

/// The identity of an item in a service's tree: a machine, a vault, a backup, a disk.
///
/// Keys are compared exactly, tags included, and have no order. An empty key is a legal value.
class ItemKey {
public:
  /// At most one value for each kind of tag, in the order of the GUIDs' texts.
  using TagMap = std::map<Common::Guid, std::string>;

  ItemKey() = default;
  ItemKey(std::u16string_view localID, std::string_view itemType)
    : LocalID(localID), ItemType(itemType) {}

  /// Identifies the item among those of its type: a GUID's text, a name or a path.
  const std::u16string& GetLocalID() const { return LocalID; }
  /// Such as "mms::disk::volume".
  const std::string& GetItemType() const { return ItemType; }
  const TagMap& GetTags() const { return Tags; }

  /// Becomes the key of this local id and type, without tags, in the memory of its own texts.
  void Assign(std::u16string_view localID, std::string_view itemType);

  /// False, and no change, when the key has such a tag already.
  bool AddTag(const Common::Guid& id, std::string_view value);
  /// False when there is no such tag.
  bool RemoveTag(const Common::Guid& id);
  std::optional<std::string> FindTag(const Common::Guid& id) const;

  bool operator==(const ItemKey&) const = default;

private:
  std::u16string LocalID;
  std::string ItemType;
  TagMap Tags;
};

/// A copy of the key with the tag set. An empty value changes nothing, not even an existing tag.
ItemKey WithTag(ItemKey key, const Common::Guid& id, std::string_view value);

/// The projection tag names the view of the tree that a key came from, as "gct::vms::existing".
ItemKey WithProjectionTag(ItemKey key, std::string_view projection);
std::optional<std::string> GetProjectionTag(const ItemKey& key);

/// The key as messages show it: ('local id','item type',{'GUID':'value',...}).
std::u16string FormatItemKey(const ItemKey& key);

/// A key travels as its unit (see item_key_unit.h), whole. A read that fails leaves it as it was.
Serialization::Serializer& operator<<(Serialization::Serializer& out, const ItemKey& key);
Serialization::Deserializer& operator>>(Serialization::Deserializer& in, ItemKey& key);

}  // namespace Gtob::Gxt
