#include "base/common/hex_bytes.h"

namespace Common {

std::string BytesToHex(std::span<const std::uint8_t> bytes, LetterCase letters) {
  const char* digits = letters == LetterCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes)
    text += {digits[byte / 16], digits[byte % 16]};
  return text;
}

}  // namespace Common
