#include "framework/utils/item_ids.h"

#include "base/common/format.h"
#include "base/common/guid.h"
#include "framework/utils/error_codes.h"
#include "messages/core.h"

namespace CommandLine {

std::optional<Common::Guid> ItemGuidOf(std::u16string_view id) {
  // Only a whole GUID: the reader of GUIDs would take a short text, or one with more after it.
  return Common::ReadGuidText(id);
}

std::u16string ItemIdKey(std::u16string_view id) {
  const std::optional<Common::Guid> guid = ItemGuidOf(id);
  return guid ? Common::GuidToText(*guid) : std::u16string(id);
}

std::u16string ItemGuidKey(std::u16string_view id) {
  return Common::GuidToText(ItemGuid(id));
}

Common::Guid ItemGuid(std::u16string_view id) {
  const std::optional<Common::Guid> guid = ItemGuidOf(id);
  if (!guid)
    throw Common::Error(Code::InvalidGuid, Common::Format(Msg::NotGuid, id));
  return *guid;
}

bool IsSameItemId(std::u16string_view one, std::u16string_view other) {
  return !one.empty() && !other.empty() && ItemIdKey(one) == ItemIdKey(other);
}

}  // namespace CommandLine
