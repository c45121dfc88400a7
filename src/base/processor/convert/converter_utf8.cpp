#include "base/processor/convert/converter_utf8.h"

#include <algorithm>
#include <array>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "base/common/safe_assert.h"

namespace Processor {
namespace {

constexpr std::size_t RoomPerUnit = 4;
constexpr char32_t MaxCodePoint = 0x10FFFF;
constexpr char32_t ReplacementCharacter = 0xFFFD;
constexpr unsigned ContinuationBits = 6;
constexpr unsigned ContinuationMask = 0x3F;

std::size_t ContinuationCount(unsigned char lead) {
  if (lead < 0xC0 || lead > 0xF4)
    return 0;
  if (lead < 0xE0)
    return 1;
  return lead < 0xF0 ? 2 : 3;
}

/// Takes one character off the front of `input`, which is not empty.
char32_t TakeCodePoint(std::string_view& input) {
  const unsigned char lead = input.front();
  input.remove_prefix(1);
  const std::size_t count = ContinuationCount(lead);
  if (count == 0 || count > input.size())
    return lead;

  char32_t value = lead & (ContinuationMask >> count);
  for (const unsigned char byte : input.substr(0, count))
    value = value << ContinuationBits | (byte & ContinuationMask);
  input.remove_prefix(count);
  return value <= MaxCodePoint ? value : ReplacementCharacter;
}

}  // namespace

std::size_t ConverterUTF8::GetMaxByteCount(std::size_t unitCount) const {
  return unitCount * RoomPerUnit;
}

std::size_t ConverterUTF8::ToUnicode(std::span<char16_t> output, std::string_view input) {
  std::size_t written = 0;
  while (!input.empty()) {
    const char32_t codePoint = TakeCodePoint(input);
    if (written + U16_LENGTH(codePoint) > output.size())
      break;
    U16_APPEND_UNSAFE(output, written, codePoint);
  }
  return written;
}

std::size_t ConverterUTF8::FromUnicode(std::span<char> output, std::u16string_view input) {
  SAFE_ASSERT(output.size() >= GetMaxByteCount(input.size()));
  std::size_t written = 0;
  for (const char16_t unit : input) {
    std::array<char, RoomPerUnit> bytes;
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, unit);
    if (written + length > output.size())
      break;
    std::copy_n(bytes.begin(), length, output.begin() + written);
    written += length;
  }
  return written;
}

}  // namespace Processor
