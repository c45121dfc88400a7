#include "framework/utils/item_ids.h"

#include <algorithm>
#include <optional>

#include "base/common/format.h"
#include "base/common/guid.h"
#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "messages/core.h"

namespace CommandLine {
namespace {

std::optional<Common::Guid> ReadItemGuid(std::u16string_view id) {
  // Only a whole GUID: the reader of GUIDs would take a short text, or one with more after it.
  if (!Common::IsGuidText(Common::Utf16ToUtf8(id)))
    return std::nullopt;
  std::u16string bare(id);
  std::erase(bare, u'{');
  std::erase(bare, u'}');
  std::ranges::replace(bare, u' ', u'-');
  return Common::GuidFromString(bare);
}

}  // namespace

std::u16string ItemIdKey(std::u16string_view id) {
  const std::optional<Common::Guid> guid = ReadItemGuid(id);
  return guid ? Common::GuidToText(*guid) : std::u16string(id);
}

std::u16string ItemGuidKey(std::u16string_view id) {
  const std::optional<Common::Guid> guid = ReadItemGuid(id);
  if (!guid)
    throw Common::Error(Code::InvalidGuid, Common::Format(Msg::NotGuid, id));
  return Common::GuidToText(*guid);
}

bool IsSameItemId(std::u16string_view one, std::u16string_view other) {
  return !one.empty() && !other.empty() && ItemIdKey(one) == ItemIdKey(other);
}

}  // namespace CommandLine
