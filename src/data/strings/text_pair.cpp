#include "data/strings/text_pair.h"

#include <algorithm>

#include "base/common/base64.h"
#include "base/common/text_conversion.h"

namespace Common {
namespace {

constexpr char16_t Separator = u':';

}  // namespace

std::u16string Base64EncodeText(std::u16string_view text) {
  const std::string utf8 = Utf16ToUtf8(text);
  return Base64Encode({reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()});
}

std::optional<std::u16string> Base64DecodeText(std::u16string_view encoded) {
  const auto bytes = Base64Decode(encoded);
  if (!bytes)
    return std::nullopt;
  const auto end = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
  return Utf8ToUtf16(std::string(bytes->begin(), end));
}

std::u16string EncodeTextPair(std::u16string_view first, std::u16string_view second) {
  return Base64EncodeText(first) + Separator + Base64EncodeText(second);
}

std::optional<std::pair<std::u16string, std::u16string>> DecodeTextPair(std::u16string_view pair) {
  const std::size_t separator = pair.find(Separator);
  if (separator == std::u16string_view::npos)
    return std::nullopt;
  auto first = Base64DecodeText(pair.substr(0, separator));
  auto second = Base64DecodeText(pair.substr(separator + 1));
  if (!first || !second)
    return std::nullopt;
  return std::pair(std::move(*first), std::move(*second));
}

}  // namespace Common
