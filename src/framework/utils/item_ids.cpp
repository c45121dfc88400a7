#include "framework/utils/item_ids.h"

#include <algorithm>

#include "base/common/guid.h"
#include "base/common/text_conversion.h"

namespace CommandLine {

std::u16string ItemIdKey(std::u16string_view id) {
  // Only a whole GUID: the reader of GUIDs would take a short text, or one with more after it.
  if (!Common::IsGuidText(Common::Utf16ToUtf8(id)))
    return std::u16string(id);
  std::u16string bare(id);
  std::erase(bare, u'{');
  std::erase(bare, u'}');
  std::ranges::replace(bare, u' ', u'-');
  const auto guid = Common::GuidFromString(bare);
  return guid ? Common::GuidToText(*guid) : std::u16string(id);
}

bool IsSameItemId(std::u16string_view one, std::u16string_view other) {
  return !one.empty() && !other.empty() && ItemIdKey(one) == ItemIdKey(other);
}

}  // namespace CommandLine
