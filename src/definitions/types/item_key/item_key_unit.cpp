#include "definitions/types/item_key/item_key_unit.h"

#include <algorithm>

#include "base/common/text_conversion.h"

namespace Gtob::Gxt {

namespace {

constexpr Por::Name ItemTypeName = "ItemType";
constexpr Por::Name LocalIDName = "LocalID";

std::string ReadNarrowText(const Por::Unit& unit) {
  return Common::Utf16ToUtf8(unit.As<std::u16string>());
}

template <class T>
std::vector<T> ReadDistinct(const Por::Unit& array, T (*read)(const Por::Unit&)) {
  std::vector<T> values;
  for (const Por::Unit& element : array.As<Por::Array>()) {
    T value = read(element);
    if (std::ranges::find(values, value) == values.end())
      values.push_back(std::move(value));
  }
  return values;
}

}  // namespace

Por::Unit ItemKeyToUnit(const ItemKey& key) {
  Por::Unit unit = Por::Composite();
  unit.AddProperty(ItemTypeName, Common::Utf8ToUtf16(key.GetItemType()));
  unit.AddProperty(LocalIDName, key.GetLocalID());
  for (const auto& [id, value] : key.GetTags())
    unit.AddProperty(Common::GuidToString(id), Common::Utf8ToUtf16(value));
  unit.AddTrait(Por::TraitName::PrimaryKey).AddTrait(Por::TraitName::Is, u"Gtob::Gxt::ItemKey");
  return unit;
}

ItemKey ItemKeyFromUnit(const Por::Unit& unit) {
  ItemKey key;
  ReadItemKeyFromUnit(unit, key);
  return key;
}

void ReadItemKeyFromUnit(const Por::Unit& unit, ItemKey& key) {
  const std::string itemType = ReadNarrowText(unit.GetProperty(ItemTypeName));
  const std::u16string& localID = unit.GetProperty(LocalIDName).As<std::u16string>();
  const Por::Composite& properties = unit.As<Por::Composite>();
  if (properties.size() == 2) {
    // Only the type and the local id, as nearly every key comes.
    key.Assign(localID, itemType);
    return;
  }
  ItemKey read(localID, itemType);
  for (const auto& [name, value] : properties) {
    if (name != ItemTypeName && name != LocalIDName)
      read.AddTag(Common::GuidFromString(name).value_or(Common::Guid()), ReadNarrowText(value));
  }
  key = std::move(read);
}

Por::Unit ItemKeyListToUnit(std::span<const ItemKey> keys) {
  Por::Array array;
  array.reserve(keys.size());
  for (const ItemKey& key : keys)
    array.push_back(ItemKeyToUnit(key));
  return array;
}

std::vector<ItemKey> ReadItemKeyList(const Por::Unit& array) {
  return ReadDistinct(array, ItemKeyFromUnit);
}

std::vector<std::string> ReadItemTypeIDList(const Por::Unit& array) {
  return ReadDistinct(array, ReadNarrowText);
}

}  // namespace Gtob::Gxt
