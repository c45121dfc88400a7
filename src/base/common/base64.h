// Base64 in the standard alphabet of RFC 4648, always padded and without line breaks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

std::u16string Base64Encode(std::span<const std::uint8_t> bytes);

/// Appends the base64 form of the bytes to `output`.
void Base64EncodeNarrow(std::string& output, std::span<const std::uint8_t> bytes);

/// TAB, LF, CR and blanks are skipped anywhere. The padding is required, and nothing else may
/// follow it. No value if the text is not base64; an empty text gives no bytes.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);
std::optional<std::vector<std::uint8_t>> Base64Decode(std::u16string_view text);
/// The same into `bytes`, whose memory is kept. False, and `bytes` unspecified, if not base64.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace Common
