/*
 * Turns the lenient converters' answers into exceptions, so that a caller receives either a
 * converted value or an Error with the code for that kind of input.
 */
#include "base/common/strict_conversion.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "messages/core.h"

namespace Common {

std::u16string ConvertFromUtf8(std::string_view text) {
  std::u16string result;
  if (!Utf8ToUtf16(result, text))
    throw Error(NotUtf8Code, Msg::NotUtf8);
  return result;
}

Guid ToGuid(std::string_view text) {
  // The form is tested first, so GuidFromString is not asked about text in another form.
  const std::optional<Guid> guid = IsGuidText(text) ? GuidFromString(text) : std::nullopt;
  if (!guid)
    throw Error(NotGuidCode, Format(Msg::NotGuid, text));
  return *guid;
}

Guid ToGuid(std::u16string_view text) {
  return ToGuid(Utf16ToUtf8(text));
}

}  // namespace Common
