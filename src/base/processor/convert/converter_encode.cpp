#include "base/processor/convert/converter_encode.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace Processor {
namespace {

constexpr char16_t Version = 1;
constexpr std::size_t TripleSize = 3;
constexpr unsigned DigitBits = 6;
constexpr std::string_view Alphabet =
    "qW3eR7tYu1IoP5aSdF9gHjK0lZxC4vBn8MQwE2rTyU6iOpAsDfGhJkLzXcVbNm-_";
static_assert(Alphabet.size() == 1 << DigitBits);

/// The digit of each character of the alphabet, 0 for any other byte.
constexpr auto ReverseTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t digit = 0; digit < Alphabet.size(); ++digit)
    table[Alphabet[digit]] = static_cast<std::uint8_t>(digit);
  return table;
}();

/// Any values would do, but texts already encoded depend on these.
constexpr auto MixStream = [] {
  std::array<char16_t, 2040> stream{};
  std::uint32_t state = 0x2F6B'91C5;
  for (char16_t& value : stream) {
    state = state * 747'796'405 + 1;
    value = static_cast<char16_t>(state >> 16);
  }
  return stream;
}();

char16_t Mix(unsigned value, std::size_t position) {
  return static_cast<char16_t>(value ^ MixStream[position % MixStream.size()]);
}

void WriteTriple(std::span<char> output, std::size_t position, char16_t value) {
  unsigned mixed = Mix(value, position);
  for (std::size_t digit = TripleSize; digit-- > 0; mixed >>= DigitBits)
    output[position * TripleSize + digit] = Alphabet[mixed % Alphabet.size()];
}

char16_t ReadTriple(std::string_view input, std::size_t position) {
  unsigned mixed = 0;
  for (const unsigned char character : input.substr(position * TripleSize, TripleSize))
    mixed = mixed << DigitBits | ReverseTable[character];
  return Mix(mixed, position);
}

}  // namespace

std::size_t ConverterEncode::GetMaxByteCount(std::size_t unitCount) const {
  return (unitCount + 1) * TripleSize;
}

std::size_t ConverterEncode::ToUnicode(std::span<char16_t> output, std::string_view input) {
  if (input.size() < TripleSize || ReadTriple(input, 0) != Version)
    return 0;
  const std::size_t count = std::min(output.size(), input.size() / TripleSize - 1);
  for (std::size_t unit = 0; unit < count; ++unit)
    output[unit] = ReadTriple(input, unit + 1);
  return count;
}

std::size_t ConverterEncode::FromUnicode(std::span<char> output, std::u16string_view input) {
  if (output.size() < TripleSize)
    return 0;
  WriteTriple(output, 0, Version);
  const std::size_t count = std::min(input.size(), output.size() / TripleSize - 1);
  for (std::size_t unit = 0; unit < count; ++unit)
    WriteTriple(output, unit + 1, input[unit]);
  return GetMaxByteCount(count);
}

}  // namespace Processor
