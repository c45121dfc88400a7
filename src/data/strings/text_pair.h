// Two texts packed into one, for keys that are made of two names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Common {

/// The base64 form of the text's UTF-8 bytes.
std::u16string Base64EncodeText(std::u16string_view text);
/// The reverse, up to the first NUL; no value if `encoded` is not base64. An empty text is an
/// empty text.
std::optional<std::u16string> Base64DecodeText(std::u16string_view encoded);

/// Both texts in base64, joined by a colon.
std::u16string EncodeTextPair(std::u16string_view first, std::u16string_view second);
/// Split at the first colon. No value if `pair` has none, or if either half is not base64.
std::optional<std::pair<std::u16string, std::u16string>> DecodeTextPair(std::u16string_view pair);

}  // namespace Common
