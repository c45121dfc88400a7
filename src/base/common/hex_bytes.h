#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Common {

enum class LetterCase { Lower, Upper };

/// Two hexadecimal digits for each byte, with nothing between them.
std::string BytesToHex(std::span<const std::uint8_t> bytes, LetterCase letters);

}  // namespace Common
