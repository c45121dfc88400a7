#include "base/common/base64.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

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

/// The two digits of each twelve bits, the first in the low byte: half a group at one look, for
/// requests that carry hundreds of kilobytes.
constexpr unsigned PairBits = 2 * DigitBits;
constexpr auto DigitPairs = [] {
  std::array<std::uint16_t, 1U << PairBits> pairs{};
  for (std::size_t bits = 0; bits < pairs.size(); ++bits)
    pairs[bits] =
        static_cast<std::uint16_t>(static_cast<unsigned char>(Alphabet[bits >> DigitBits]) |
                                   static_cast<unsigned char>(Alphabet[bits & MaxDigit]) << 8);
  return pairs;
}();

template <class Char>
Char* PutPair(Char* out, std::uint32_t bits) {
  const std::uint16_t pair = DigitPairs[bits];
  if constexpr (sizeof(Char) == 1 && std::endian::native == std::endian::little) {
    std::memcpy(out, &pair, sizeof pair);
  } else {
    out[0] = static_cast<Char>(pair & 0xFF);
    out[1] = static_cast<Char>(pair >> 8);
  }
  return out + 2;
}

#if defined(__x86_64__)
/// What the processor offers, asked once, at the first use. The compiler's own test would link a
/// constructor that asks the processor at every start, a dozen questions that a virtual machine
/// answers slowly, for a program that mostly never codes a byte.
enum class Vectors { None, Lanes, WideLanes };

__attribute__((target("xsave"))) Vectors AskVectors() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_SSSE3) == 0)
    return Vectors::None;
  // Wide lanes also need the system to keep the upper halves of the registers.
  constexpr unsigned KeptStates = 0x6;  // XMM and YMM
  const bool systemKeepsWide =
      (ecx & bit_OSXSAVE) != 0 && (ecx & bit_AVX) != 0 && (_xgetbv(0) & KeptStates) == KeptStates;
  unsigned leaf7b = 0;
  if (systemKeepsWide && __get_cpuid_count(7, 0, &eax, &leaf7b, &ecx, &edx) != 0 &&
      (leaf7b & bit_AVX2) != 0)
    return Vectors::WideLanes;
  return Vectors::Lanes;
}

Vectors OfferedVectors() {
  static const Vectors offered = AskVectors();
  return offered;
}

/// Twelve bytes into sixteen digits at a time, while sixteen can be read: the three bytes of each
/// group spread over its four 32-bit digits, each moved into its own byte by a multiplication, and
/// each digit's character found as its value plus an offset that depends on its range. Returns
/// where the digits end; `bytes` is left with what it has not taken.
__attribute__((target("ssse3"))) char* EncodeLanes(std::span<const std::uint8_t>& bytes,
                                                   char* out) {
  constexpr std::size_t LaneBytes = 16;
  constexpr std::size_t TakenBytes = 12;
  // Of each group, the bytes 1 0 2 1, so that each digit's bits lie within one 16-bit half.
  const __m128i spread = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
  // The digits 0..25, 26..51, 52..61, 62 and 63 take the offsets at 13, 0, 1 to 10, 11 and 12.
  const __m128i offsets =
      _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                    '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  for (; bytes.size() >= LaneBytes; bytes = bytes.subspan(TakenBytes)) {
    const __m128i groups =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())), spread);
    // The first and the third digit of each group, then the second and the fourth.
    const __m128i outer = _mm_mulhi_epu16(_mm_and_si128(groups, _mm_set1_epi32(0x0FC0FC00)),
                                          _mm_set1_epi32(0x04000040));
    const __m128i inner = _mm_mullo_epi16(_mm_and_si128(groups, _mm_set1_epi32(0x003F03F0)),
                                          _mm_set1_epi32(0x01000010));
    const __m128i digits = _mm_or_si128(outer, inner);
    __m128i range = _mm_subs_epu8(digits, _mm_set1_epi8(51));
    range = _mm_or_si128(
        range, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), digits), _mm_set1_epi8(13)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi8(_mm_shuffle_epi8(offsets, range), digits));
    out += LaneBytes;
  }
  return out;
}
#endif

template <class Char>
void Encode(std::basic_string<Char>& output, std::span<const std::uint8_t> bytes) {
  const std::size_t start = output.size();
  output.resize(start + (bytes.size() + GroupBytes - 1) / GroupBytes * GroupDigits);
  Char* out = output.data() + start;
#if defined(__x86_64__)
  // Requests carry hundreds of kilobytes so.
  if constexpr (std::is_same_v<Char, char>) {
    if (OfferedVectors() != Vectors::None)
      out = EncodeLanes(bytes, out);
  }
#endif
  // Four bytes are read at once, of which the first three make a group.
  constexpr unsigned ReadBits = 32;
  for (; bytes.size() > GroupBytes; bytes = bytes.subspan(GroupBytes)) {
    std::uint32_t word = 0;
    std::memcpy(&word, bytes.data(), sizeof word);
    if constexpr (std::endian::native == std::endian::little)
      word = __builtin_bswap32(word);
    const std::uint32_t group = word >> (ReadBits - GroupBytes * 8);
    out = PutPair(PutPair(out, group >> PairBits), group & ((1U << PairBits) - 1));
  }
  for (; bytes.size() >= GroupBytes; bytes = bytes.subspan(GroupBytes))
    out = PutDigits(out, bytes[0], bytes[1], bytes[2]);
  if (bytes.empty())
    return;
  out = PutDigits(out, bytes[0], bytes.size() > 1 ? bytes[1] : 0, 0);
  std::fill(out - (GroupBytes - bytes.size()), out, PaddingCharacter);
}

std::uint8_t* PutBytes(std::uint8_t* out, std::uint32_t group) {
  *out++ = static_cast<std::uint8_t>(group >> 16);
  *out++ = static_cast<std::uint8_t>(group >> 8);
  *out++ = static_cast<std::uint8_t>(group);
  return out;
}

template <class Char>
std::uint32_t PlaceGroup(const Char* digits) {
  return PlaceDigit<0>(digits[0]) | PlaceDigit<1>(digits[1]) | PlaceDigit<2>(digits[2]) |
         PlaceDigit<3>(digits[3]);
}

#if defined(__x86_64__)

// The vector decoders take sixteen or thirty-two plain digits at a time, and stop before any other
// character, which the loops below then see. Each 128-bit lane is decoded alike:
//  - which ranges of digits the low and the high half of a code can belong to, one bit a range:
//    '+' and '/', the figures, "A-O" and "a-o", "P-Z" and "p-z". A code is a digit if the halves
//    share a range;
//  - the value of a digit is its code plus an offset that depends on the high half; a '/' takes
//    the offset that stands in the place before its high half's, where no digit has its own;
//  - two digits make twelve bits, two of those the 24 bits of a group, and then the three bytes of
//    each group are put in order at the front of the lane.
struct LaneTables {
  std::int8_t Values[16];
};
constexpr LaneTables LowRanges{
    {0xA, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE, 0xE, 0xC, 0x5, 0x4, 0x4, 0x4, 0x5}};
constexpr LaneTables HighRanges{{0, 0, 1, 2, 4, 8, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0}};
constexpr LaneTables Offsets{
    {0, 63 - '/', 62 - '+', 52 - '0', -'A', 15 - 'P', 26 - 'a', 41 - 'p', 0, 0, 0, 0, 0, 0, 0, 0}};
constexpr LaneTables GroupOrder{{2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1}};

__m128i Load(const LaneTables& table) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.Values));
}

constexpr std::ptrdiff_t LaneDigits = 16;
constexpr std::ptrdiff_t LaneBytes = LaneDigits / GroupDigits * GroupBytes;

__attribute__((target("ssse3"))) std::uint8_t* DecodeLanes(const char*& next, const char* last,
                                                           std::uint8_t* out,
                                                           const std::uint8_t* end) {
  const __m128i lowRanges = Load(LowRanges);
  const __m128i highRanges = Load(HighRanges);
  const __m128i offsets = Load(Offsets);
  const __m128i groupOrder = Load(GroupOrder);
  const __m128i halves = _mm_set1_epi8(0x0F);
  // A whole lane is stored, of which the last four bytes are written again by the next one.
  while (last - next >= LaneDigits && end - out >= LaneDigits) {
    const __m128i digits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
    const __m128i high = _mm_and_si128(_mm_srli_epi32(digits, 4), halves);
    const __m128i low = _mm_and_si128(digits, halves);
    const __m128i ranges =
        _mm_and_si128(_mm_shuffle_epi8(lowRanges, low), _mm_shuffle_epi8(highRanges, high));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(ranges, _mm_setzero_si128())) != 0)
      break;
    const __m128i slashes = _mm_cmpeq_epi8(digits, _mm_set1_epi8('/'));
    const __m128i values =
        _mm_add_epi8(digits, _mm_shuffle_epi8(offsets, _mm_add_epi8(high, slashes)));
    const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x0140'0140));
    const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x0001'1000));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(groups, groupOrder));
    next += LaneDigits;
    out += LaneBytes;
  }
  return out;
}

struct WideTables {
  __m256i LowRanges;
  __m256i HighRanges;
  __m256i Offsets;
  __m256i GroupOrder;
};

/// Two lanes of digits into their 24 bytes, at the front of `bytes`. Returns a mask that is not
/// zero where a code is no plain digit.
__attribute__((target("avx2"), always_inline)) inline __m256i DecodeWide(const char* next,
                                                                         const WideTables& tables,
                                                                         __m256i& bytes) {
  const __m256i halves = _mm256_set1_epi8(0x0F);
  const __m256i digits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(next));
  const __m256i high = _mm256_and_si256(_mm256_srli_epi32(digits, 4), halves);
  const __m256i low = _mm256_and_si256(digits, halves);
  const __m256i ranges = _mm256_and_si256(_mm256_shuffle_epi8(tables.LowRanges, low),
                                          _mm256_shuffle_epi8(tables.HighRanges, high));
  const __m256i slashes = _mm256_cmpeq_epi8(digits, _mm256_set1_epi8('/'));
  const __m256i values =
      _mm256_add_epi8(digits, _mm256_shuffle_epi8(tables.Offsets, _mm256_add_epi8(high, slashes)));
  const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x0140'0140));
  const __m256i groups = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x0001'1000));
  bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groups, tables.GroupOrder),
                                      _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  return _mm256_cmpeq_epi8(ranges, _mm256_setzero_si256());
}

/// Two lanes at a time, whose bytes are then moved together: 24 bytes at each step, and two steps
/// at a time while there is room for both.
__attribute__((target("avx2"))) std::uint8_t* DecodeWideLanes(const char*& next, const char* last,
                                                              std::uint8_t* out,
                                                              const std::uint8_t* end) {
  constexpr std::ptrdiff_t Digits = 2 * LaneDigits;
  constexpr std::ptrdiff_t Bytes = 2 * LaneBytes;
  constexpr std::ptrdiff_t Stored = sizeof(__m256i);
  const WideTables tables{
      _mm256_broadcastsi128_si256(Load(LowRanges)), _mm256_broadcastsi128_si256(Load(HighRanges)),
      _mm256_broadcastsi128_si256(Load(Offsets)), _mm256_broadcastsi128_si256(Load(GroupOrder))};
  while (last - next >= 2 * Digits && end - out >= Bytes + Stored) {
    __m256i first;
    __m256i second;
    const __m256i wrong =
        _mm256_or_si256(DecodeWide(next, tables, first), DecodeWide(next + Digits, tables, second));
    if (_mm256_movemask_epi8(wrong) != 0)
      break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + Bytes), second);
    next += 2 * Digits;
    out += 2 * Bytes;
  }
  while (last - next >= Digits && end - out >= Stored) {
    __m256i bytes;
    if (_mm256_movemask_epi8(DecodeWide(next, tables, bytes)) != 0)
      break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
    next += Digits;
    out += Bytes;
  }
  return out;
}

/// As many digits as the vectors of this processor take; the rest is left.
std::uint8_t* DecodePlainBlocks(const char*& next, const char* last, std::uint8_t* out,
                                const std::uint8_t* end) {
  switch (OfferedVectors()) {
    case Vectors::WideLanes:
      out = DecodeWideLanes(next, last, out, end);
      [[fallthrough]];
    case Vectors::Lanes:
      return DecodeLanes(next, last, out, end);
    case Vectors::None:
      break;
  }
  return out;
}

#endif

/// Takes the leading groups that are four plain digits, which is nearly all of any real input:
/// sixteen digits at a time where the processor can, then two groups at a time, stored as one
/// word while `end` leaves room for all of it, and then one.
template <class Char>
std::uint8_t* DecodePlainGroups(std::basic_string_view<Char>& text, std::uint8_t* out,
                                const std::uint8_t* end) {
  constexpr std::ptrdiff_t WordBytes = sizeof(std::uint64_t);
  constexpr unsigned GroupBits = GroupBytes * 8;
  const Char* next = text.data();
  const Char* const last = next + text.size();
#if defined(__x86_64__)
  if constexpr (std::is_same_v<Char, char>)
    out = DecodePlainBlocks(next, last, out, end);
#endif
  for (; last - next >= static_cast<std::ptrdiff_t>(2 * GroupDigits) && end - out >= WordBytes;
       next += 2 * GroupDigits) {
    const std::uint32_t first = PlaceGroup(next);
    const std::uint32_t second = PlaceGroup(next + GroupDigits);
    if ((first | second) & NotPlain)
      break;
    const std::uint64_t front = std::uint64_t{first} << (64 - GroupBits);
    std::uint64_t word = front | std::uint64_t{second} << (64 - 2 * GroupBits);
    if constexpr (std::endian::native == std::endian::little)
      word = __builtin_bswap64(word);
    std::memcpy(out, &word, WordBytes);
    out += 2 * GroupBytes;
  }
  for (; last - next >= static_cast<std::ptrdiff_t>(GroupDigits); next += GroupDigits) {
    const std::uint32_t group = PlaceGroup(next);
    if (group & NotPlain)
      break;
    out = PutBytes(out, group);
  }
  text.remove_prefix(next - text.data());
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
    if (value == Invalid || (isPadding ? digits < 2 : padding > 0))
      return false;
    padding += isPadding;
    group = group << DigitBits | (isPadding ? 0 : value);
    if (++digits == GroupDigits) {
      out = PutBytes(out, group) - padding;
      digits = 0;
    }
  }
  return digits == 0;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, std::vector<std::uint8_t>& bytes) {
  bytes.resize(text.size() / GroupDigits * GroupBytes);
  std::uint8_t* end = DecodePlainGroups(text, bytes.data(), bytes.data() + bytes.size());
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
