#include "definitions/types/item_key/item_key.h"

#include "base/common/text_conversion.h"
#include "data/serialize/por/unit_serialization.h"
#include "definitions/types/item_key/item_key_unit.h"

namespace Gtob::Gxt {

namespace {

constexpr Common::Guid ProjectionTag = Common::MakeGuid("4B2A7A93-A44F-4155-BDE3-A023C57C9431");

std::u16string Quoted(std::u16string_view text) {
  std::u16string quoted = u"'";
  for (const char16_t unit : text) {
    if (unit == u'\\' || unit == u'\'')
      quoted += u'\\';
    quoted += unit;
  }
  return quoted + u'\'';
}

}  // namespace

void ItemKey::Assign(std::u16string_view localID, std::string_view itemType) {
  LocalID.assign(localID);
  ItemType.assign(itemType);
  Tags.clear();
}

bool ItemKey::AddTag(const Common::Guid& id, std::string_view value) {
  return Tags.try_emplace(id, value).second;
}

bool ItemKey::RemoveTag(const Common::Guid& id) {
  return Tags.erase(id) != 0;
}

std::optional<std::string> ItemKey::FindTag(const Common::Guid& id) const {
  const auto found = Tags.find(id);
  if (found == Tags.end())
    return std::nullopt;
  return found->second;
}

ItemKey WithTag(ItemKey key, const Common::Guid& id, std::string_view value) {
  if (!value.empty()) {
    key.RemoveTag(id);
    key.AddTag(id, value);
  }
  return key;
}

ItemKey WithProjectionTag(ItemKey key, std::string_view projection) {
  return WithTag(std::move(key), ProjectionTag, projection);
}

std::optional<std::string> GetProjectionTag(const ItemKey& key) {
  return key.FindTag(ProjectionTag);
}

std::u16string FormatItemKey(const ItemKey& key) {
  std::u16string text =
      u'(' + Quoted(key.GetLocalID()) + u',' + Quoted(Common::Utf8ToUtf16(key.GetItemType()));
  std::u16string_view separator = u",{";
  for (const auto& [id, value] : key.GetTags()) {
    text += separator;
    text += Quoted(Common::GuidToText(id)) + u':' + Quoted(Common::Utf8ToUtf16(value));
    separator = u",";
  }
  return text + (key.GetTags().empty() ? u")" : u"})");
}

Serialization::Serializer& operator<<(Serialization::Serializer& out, const ItemKey& key) {
  const Por::Unit unit = ItemKeyToUnit(key);
  Por::Serialization::SerializeUnit(out, &unit);
  return out;
}

Serialization::Deserializer& operator>>(Serialization::Deserializer& in, ItemKey& key) {
  // An absent unit is refused like any other that is no composite.
  key = ItemKeyFromUnit(Por::Serialization::DeserializeUnit(in).value_or(Por::Unit()));
  return in;
}

}  // namespace Gtob::Gxt
