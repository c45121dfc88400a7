#include "base/common/guid.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/common/guid_text.h"
#include "base/common/random.h"
#include "base/common/text_conversion.h"

namespace Common {
namespace {

constexpr std::string_view Shape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
constexpr int FieldCount = 11;

/// Where the two digits of each of the sixteen bytes stand in Shape, in the order of Guid's fields.
constexpr std::array<std::uint8_t, 16> ByteOffsets = {0,  2,  4,  6,  9,  11, 14, 16,
                                                      19, 21, 24, 26, 28, 30, 32, 34};

/// Where Shape has its dashes.
constexpr std::array<std::uint8_t, 4> DashOffsets = {8, 13, 18, 23};
static_assert(std::ranges::count(Shape, '-') == std::ssize(DashOffsets) &&
              std::ranges::all_of(DashOffsets, [](std::size_t at) { return Shape[at] == '-'; }));

/// The value of each hexadecimal digit, in either case; NotHex for any other byte.
constexpr std::uint8_t NotHex = 0xFF;
constexpr std::array<std::uint8_t, 256> HexValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(NotHex);
  for (std::uint8_t digit = 0; digit < 10; ++digit)
    values['0' + digit] = digit;
  for (std::uint8_t digit = 0; digit < 6; ++digit) {
    values['A' + digit] = 10 + digit;
    values['a' + digit] = 10 + digit;
  }
  return values;
}();

/// The value of a digit of either width; NotHex for any other character.
template <class Char>
unsigned HexValue(Char c) {
  const auto code = static_cast<std::make_unsigned_t<Char>>(c);
  return code < HexValues.size() ? HexValues[code] : NotHex;
}

/// The GUID of a text that begins with the form of Shape, its groups parted by `dash` or by
/// `other`, as sscanf below would read it, but without its cost: lists of thousands of GUIDs come
/// in every reply.
template <class Char>
std::optional<Guid> ReadShaped(std::basic_string_view<Char> text, Char dash = '-',
                               Char other = '-') {
  if (text.size() < Shape.size())
    return std::nullopt;
  for (const std::uint8_t at : DashOffsets) {
    if (text[at] != dash && text[at] != other)
      return std::nullopt;
  }
  std::array<std::uint8_t, 16> bytes{};
  unsigned digits = 0;  // all that were read, or'ed: above 0xF if one was no digit
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned high = HexValue(text[ByteOffsets[i]]);
    const unsigned low = HexValue(text[ByteOffsets[i] + 1]);
    digits |= high | low;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  if (digits > 0xF)
    return std::nullopt;
  Guid guid;
  guid.Data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
               std::uint32_t{bytes[2]} << 8 | bytes[3];
  guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  std::copy(bytes.begin() + 8, bytes.end(), guid.Data4.begin());
  return guid;
}

#if defined(__SSE2__)
/// Writes the 36 characters of Shape for the GUID, upper case, from `out` on: the digits of all
/// sixteen bytes at once, then each group between the dashes.
template <class Char>
void PutGuid(Char* out, const Guid& guid) {
  static_assert(sizeof(Char) <= 2);
  // The bytes in the order in which they are written: Data1 to Data3 most significant first.
  const std::uint64_t first = std::uint64_t{__builtin_bswap32(guid.Data1)} |
                              std::uint64_t{__builtin_bswap16(guid.Data2)} << 32 |
                              std::uint64_t{__builtin_bswap16(guid.Data3)} << 48;
  std::uint64_t last = 0;
  std::memcpy(&last, guid.Data4.data(), sizeof last);
  const __m128i value = _mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(value, 4), nibble);
  const __m128i low = _mm_and_si128(value, nibble);
  // A digit is '0' and its value, and seven more from 'A' on.
  const auto digits = [](__m128i values) {
    const __m128i letters =
        _mm_and_si128(_mm_cmpgt_epi8(values, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    return _mm_add_epi8(_mm_add_epi8(values, _mm_set1_epi8('0')), letters);
  };
  // Digits 0 to 15, and 16 to 31.
  const __m128i head = digits(_mm_unpacklo_epi8(high, low));
  const __m128i tail = digits(_mm_unpackhi_epi8(high, low));
  const auto put = [out](std::size_t at, __m128i characters, std::size_t count) {
    // `count` characters from the first of the register on; 16 bytes of them at most.
    if (count * sizeof(Char) == 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), characters);
    else if (count * sizeof(Char) == 8)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), characters);
    else {
      const auto four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(characters));
      std::memcpy(out + at, &four, sizeof four);
    }
  };
  if constexpr (sizeof(Char) == 1) {
    put(0, head, 8);
    put(9, _mm_srli_si128(head, 8), 4);
    put(14, _mm_srli_si128(head, 12), 4);
    put(19, tail, 4);
    put(24, _mm_srli_si128(tail, 4), 8);
    put(32, _mm_srli_si128(tail, 12), 4);
  } else {
    const __m128i zero = _mm_setzero_si128();
    const __m128i firstEight = _mm_unpacklo_epi8(head, zero);
    const __m128i secondEight = _mm_unpackhi_epi8(head, zero);
    const __m128i thirdEight = _mm_unpacklo_epi8(tail, zero);
    put(0, firstEight, 8);
    put(9, secondEight, 4);
    put(14, _mm_srli_si128(secondEight, 8), 4);
    put(19, thirdEight, 4);
    put(24, _mm_srli_si128(thirdEight, 8), 4);
    put(28, _mm_unpackhi_epi8(tail, zero), 8);
  }
  for (const std::uint8_t dash : DashOffsets)
    out[dash] = static_cast<Char>('-');
}
#else
/// The two upper-case hexadecimal digits of each byte.
constexpr std::array<std::array<char, 2>, 256> HexPairs = [] {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < pairs.size(); ++byte)
    pairs[byte] = {Digits[byte >> 4], Digits[byte & 0xF]};
  return pairs;
}();

/// Writes the 36 characters of Shape for the GUID, upper case, from `out` on.
template <class Char>
void PutGuid(Char* out, const Guid& guid) {
  // Each byte where ByteOffsets puts it, written out so that no loop or array stands between.
  const auto put = [out](std::size_t at, unsigned byte) {
    const std::array<char, 2>& pair = HexPairs[byte & 0xFF];
    out[at] = static_cast<Char>(pair[0]);
    out[at + 1] = static_cast<Char>(pair[1]);
  };
  put(0, guid.Data1 >> 24);
  put(2, guid.Data1 >> 16);
  put(4, guid.Data1 >> 8);
  put(6, guid.Data1);
  put(9, guid.Data2 >> 8);
  put(11, guid.Data2);
  put(14, guid.Data3 >> 8);
  put(16, guid.Data3);
  put(19, guid.Data4[0]);
  put(21, guid.Data4[1]);
  for (std::size_t i = 2; i < guid.Data4.size(); ++i)
    put(24 + 2 * (i - 2), guid.Data4[i]);
  for (const std::uint8_t dash : DashOffsets)
    out[dash] = static_cast<Char>('-');
}
#endif

template <class Char>
std::basic_string<Char> FormatGuid(const Guid& guid) {
  std::basic_string<Char> text(Shape.size(), Char{});
  PutGuid(text.data(), guid);
  return text;
}

}  // namespace

Guid CreateGuid() {
  Guid guid;
  GetRandomBytes(std::as_writable_bytes(std::span(&guid, 1)));
  guid.Data3 = (guid.Data3 & 0x0FFF) | 0x4000;    // the version
  guid.Data4[0] = (guid.Data4[0] & 0x3F) | 0x80;  // the variant
  return guid;
}

std::string GuidToString(const Guid& guid) {
  return FormatGuid<char>(guid);
}

std::u16string GuidToText(const Guid& guid) {
  return FormatGuid<char16_t>(guid);
}

void AppendGuidText(std::u16string& out, const Guid& guid) {
  const std::size_t start = out.size();
  out.resize(start + Shape.size());
  PutGuid(out.data() + start, guid);
}

std::optional<Guid> GuidFromString(std::string_view text) {
  if (const std::optional<Guid> shaped = ReadShaped(text))
    return shaped;
  Guid guid;
  auto& b = guid.Data4;
  const int fields =
      std::sscanf(std::string(text).c_str(),
                  "%8X-%4hX-%4hX-%2hhX%2hhX-%2hhX%2hhX%2hhX%2hhX%2hhX%2hhX", &guid.Data1,
                  &guid.Data2, &guid.Data3, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]);
  return fields == FieldCount ? std::optional(guid) : std::nullopt;
}

std::optional<Guid> GuidFromString(std::u16string_view text) {
  return GuidFromString(Utf16ToUtf8(text));
}

std::optional<Guid> ReadGuidText(std::u16string_view text) {
  if (text.starts_with(u'{') && text.ends_with(u'}'))
    text = text.substr(1, text.size() - 2);
  if (text.size() != Shape.size())
    return std::nullopt;
  return ReadShaped(text, u'-', u' ');
}

bool IsGuidText(std::string_view text) {
  if (text.starts_with('{') && text.ends_with('}'))
    text = text.substr(1, text.size() - 2);
  return std::ranges::equal(text, Shape, [](unsigned char c, char expected) {
    return expected == '-' ? c == '-' || c == ' ' : std::isxdigit(c) != 0;
  });
}

}  // namespace Common
