/*
 * Converts bytes to base64 and back, for narrow and UTF-16 text through the same templates.
 * Encoding sizes the output once and writes it group by group. Decoding has two stages that share
 * one output pointer: DecodePlainGroups takes whole groups of digits quickly and stops at the
 * first group with anything else in it, and DecodeRest carries on from there one character at a
 * time, handling blanks, padding and errors. Both stages rely on tables that are computed at
 * compile time.
 */
#include "core/common/base64.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace Common {
namespace {

constexpr std::string_view Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char PaddingCharacter = '=';

// Three bytes are four digits of six bits.
constexpr std::size_t GroupBytes = 3;
constexpr std::size_t GroupDigits = 4;
constexpr unsigned DigitBits = 6;
constexpr std::uint8_t MaxDigit = 63;

// What a character that is no digit stands for in the decode table.
constexpr std::uint8_t Skipped = 0x40;
constexpr std::uint8_t Padding = 0x41;
constexpr std::uint8_t Invalid = 0x42;

// Every entry starts as Invalid, and digits, blanks and the padding sign then overwrite their own
// places. The three marks lie above MaxDigit, so one comparison tells a digit from the rest.
constexpr auto DecodeTable = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(Invalid);
  for (std::uint8_t digit = 0; digit <= MaxDigit; ++digit)
    table[Alphabet[digit]] = digit;
  for (const char blank : {'\t', '\n', '\r', ' '})
    table[blank] = Skipped;
  table[PaddingCharacter] = Padding;
  return table;
}();

/// The decode table once for each place in a group of four digits, with each digit's bits already
/// moved to where they go in the group's 24 bits. NotPlain marks anything that is no digit.
constexpr std::uint32_t NotPlain = 1U << 31;
constexpr auto PlacedDigits = [] {
  std::array<std::array<std::uint32_t, DecodeTable.size()>, GroupDigits> places{};
  for (std::size_t place = 0; place < GroupDigits; ++place) {
    // The first digit of a group moves up by 18 bits, then 12, 6 and 0. A placed digit stays
    // within the low 24 bits and cannot touch the NotPlain bit.
    const auto shift = static_cast<unsigned>(GroupDigits - 1 - place) * DigitBits;
    for (std::size_t code = 0; code < DecodeTable.size(); ++code) {
      const std::uint32_t value = DecodeTable[code];
      places[place][code] = value <= MaxDigit ? value << shift : NotPlain;
    }
  }
  return places;
}();

template <class Char>
std::uint32_t Classify(Char character) {
  // The cast to unsigned comes first because a negative char would otherwise become a huge index.
  // UTF-16 units above 255 fall outside the table and count as invalid.
  const std::size_t code = static_cast<std::make_unsigned_t<Char>>(character);
  return code < DecodeTable.size() ? DecodeTable[code] : Invalid;
}

template <std::size_t Place, class Char>
std::uint32_t PlaceDigit(Char character) {
  const std::size_t code = static_cast<std::make_unsigned_t<Char>>(character);
  return code < DecodeTable.size() ? PlacedDigits[Place][code] : NotPlain;
}

template <class Char>
Char* PutDigits(Char* out, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const std::uint32_t group = a << 16 | b << 8 | c;
  *out++ = Alphabet[group >> 3 * DigitBits];
  *out++ = Alphabet[group >> 2 * DigitBits & MaxDigit];
  *out++ = Alphabet[group >> DigitBits & MaxDigit];
  *out++ = Alphabet[group & MaxDigit];
  return out;
}

template <class Char>
void Encode(std::basic_string<Char>& output, std::span<const std::uint8_t> bytes) {
  const std::size_t start = output.size();
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 digits. The text already in the
  // output is kept, and the new digits follow it.
  output.resize(start + (bytes.size() + GroupBytes - 1) / GroupBytes * GroupDigits);
  Char* out = output.data() + start;
  for (; bytes.size() >= GroupBytes; bytes = bytes.subspan(GroupBytes))
    out = PutDigits(out, bytes[0], bytes[1], bytes[2]);
  if (bytes.empty())
    return;
  // One or two bytes are left. Missing bytes are encoded as zero and the digits that hold none of
  // the input are then overwritten: the single byte 0x4D first gives "TQAA", then "TQ==".
  out = PutDigits(out, bytes[0], bytes.size() > 1 ? bytes[1] : 0, 0);
  std::fill(out - (GroupBytes - bytes.size()), out, PaddingCharacter);
}

std::uint8_t* PutBytes(std::uint8_t* out, std::uint32_t group) {
  *out++ = static_cast<std::uint8_t>(group >> 16);
  *out++ = static_cast<std::uint8_t>(group >> 8);
  *out++ = static_cast<std::uint8_t>(group);
  return out;
}

/// Takes the leading groups that are four plain digits, which is nearly all of any real input.
template <class Char>
std::uint8_t* DecodePlainGroups(std::basic_string_view<Char>& text, std::uint8_t* out) {
  std::basic_string_view<Char> rest = text;
  for (; rest.size() >= GroupDigits; rest.remove_prefix(GroupDigits)) {
    // The placed digits do not overlap, so OR joins them, and a single test of the top bit covers
    // all four characters.
    const std::uint32_t group = PlaceDigit<0>(rest[0]) | PlaceDigit<1>(rest[1]) |
                                PlaceDigit<2>(rest[2]) | PlaceDigit<3>(rest[3]);
    if (group & NotPlain)
      break;
    out = PutBytes(out, group);
  }
  // The caller's view now starts at the first group that was not taken, which is where DecodeRest
  // has to begin.
  text = rest;
  return out;
}

/// Takes whatever DecodePlainGroups left. Returns false if that is not base64.
template <class Char>
bool DecodeRest(std::basic_string_view<Char> text, std::uint8_t*& out) {
  std::uint32_t group = 0;
  std::size_t digits = 0;
  std::size_t padding = 0;
  for (const Char character : text) {
    const std::uint32_t value = Classify(character);
    if (value == Skipped)
      continue;
    const bool isPadding = value == Padding;
    // Padding may stand only in the third or fourth place of a group, and no digit may follow it,
    // even in a later group. "T===" and "TQ==TQ==" are therefore refused.
    if (value == Invalid || (isPadding ? digits < 2 : padding > 0))
      return false;
    padding += isPadding;
    group = group << DigitBits | (isPadding ? 0 : value);
    if (++digits == GroupDigits) {
      // Three bytes are written in any case and the pointer then steps back by one for each
      // padding sign, so "TQ==" keeps one byte. The group needs no reset, as its old bits are
      // shifted above the 24 that PutBytes reads.
      out = PutBytes(out, group) - padding;
      digits = 0;
    }
  }
  // An unfinished group is an error, so "TQ" without its padding is refused.
  return digits == 0;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, std::vector<std::uint8_t>& bytes) {
  // Room for the largest possible result: a group of three bytes takes at least four characters,
  // so neither stage can write past the end. On failure the vector keeps this size and partial
  // content; only success trims it.
  bytes.resize(text.size() / GroupDigits * GroupBytes);
  std::uint8_t* end = DecodePlainGroups(text, bytes.data());
  if (!DecodeRest(text, end))
    return false;
  bytes.resize(end - bytes.data());
  return true;
}

template <class Char>
std::optional<std::vector<std::uint8_t>> Decode(std::basic_string_view<Char> text) {
  std::vector<std::uint8_t> bytes;
  if (!Decode(text, bytes))
    return std::nullopt;
  return bytes;
}

}  // namespace

std::u16string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::u16string text;
  Encode(text, bytes);
  return text;
}

void Base64EncodeNarrow(std::string& output, std::span<const std::uint8_t> bytes) {
  Encode(output, bytes);
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  return Decode(text);
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::u16string_view text) {
  return Decode(text);
}

bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& bytes) {
  return Decode(text, bytes);
}

}  // namespace Common
