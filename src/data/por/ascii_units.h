#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/common/little_endian.h"
#include "data/por/name.h"

// UTF-16 units, little-endian as a route holds them, that stand for ASCII characters: nearly all
// names are such, and are narrowed four units at a time, or matched to a name sixteen at a time.

namespace Por::Util {

inline constexpr std::size_t UnitsInWord = sizeof(std::uint64_t) / sizeof(char16_t);

/// Whether four UTF-16 units are all ASCII and none is NUL.
inline bool IsPlainAscii(std::uint64_t word) {
  constexpr std::uint64_t Lows = 0x0001'0001'0001'0001;
  constexpr std::uint64_t NotAscii = 0xFF80'FF80'FF80'FF80;
  constexpr std::uint64_t Highs = 0x8000'8000'8000'8000;
  return (word & NotAscii) == 0 && ((word - Lows) & ~word & Highs) == 0;
}

/// Four ASCII units, as the four bytes they stand for.
inline std::uint32_t Narrowed(std::uint64_t word) {
  std::uint64_t packed = word | word >> 8;
  packed = (packed & 0x0000'FFFF'0000'FFFF) | (packed >> 16 & 0xFFFF'0000);
  return static_cast<std::uint32_t>(packed);
}

#if defined(__SSE2__)
inline __m128i Load16(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}
inline __m128i Load8(const void* at) {
  return _mm_loadl_epi64(static_cast<const __m128i*>(at));
}
inline __m128i Load4(const void* at) {
  std::int32_t four = 0;
  std::memcpy(&four, at, sizeof four);
  return _mm_cvtsi32_si128(four);
}

/// A mask of the characters of `chars` that are ASCII but NUL and equal the first eight units of
/// `low` (bits 0 to 7) and of `high` (bits 8 to 15).
inline int Matches(__m128i chars, __m128i low, __m128i high) {
  const __m128i zero = _mm_setzero_si128();
  // As signed bytes, ASCII but NUL is above zero, and a NUL or a byte above 0x7F is not.
  const __m128i plain = _mm_cmpgt_epi8(chars, zero);
  const __m128i same = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_unpacklo_epi8(chars, zero), low),
                                       _mm_cmpeq_epi16(_mm_unpackhi_epi8(chars, zero), high));
  return _mm_movemask_epi8(_mm_and_si128(plain, same));
}
inline int Matches(__m128i chars, __m128i low) {
  return Matches(chars, low, low);
}

/// Whether the sixteen characters are ASCII but NUL and the eight units at `low` and then the
/// eight at `high`.
inline bool AreAsciiOf(__m128i chars, const std::uint8_t* low, const std::uint8_t* high) {
  return Matches(chars, Load16(low), Load16(high)) == 0xFFFF;
}
#endif

/// Whether the UTF-16 units are the characters of `name`, one for one, and all ASCII but NUL.
inline bool IsAsciiOf(const std::uint8_t* units, Name name) {
  const std::size_t count = name.size();
#if defined(__SSE2__)
  // Sixteen characters, or eight and eight, at a time, the last overlapping those before where
  // the count is no multiple of their number.
  const char* const chars = name.data();
  if (count >= 16) {
    for (std::size_t i = 0; i + 16 < count; i += 16) {
      if (!AreAsciiOf(Load16(chars + i), units + i * 2, units + i * 2 + 16))
        return false;
    }
    return AreAsciiOf(Load16(chars + count - 16), units + count * 2 - 32, units + count * 2 - 16);
  }
  if (count >= 8) {
    const __m128i both = _mm_unpacklo_epi64(Load8(chars), Load8(chars + count - 8));
    return AreAsciiOf(both, units, units + count * 2 - 16);
  }
  if (count >= 4) {
    const __m128i both = _mm_unpacklo_epi32(Load4(chars), Load4(chars + count - 4));
    const __m128i wide = _mm_unpacklo_epi64(Load8(units), Load8(units + count * 2 - 8));
    return (Matches(both, wide) & 0xFF) == 0xFF;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) {
    const auto unit = Common::LoadLittleEndian<std::uint16_t>(units + i * sizeof(char16_t));
    if (unit == 0 || unit >= 0x80 || name[i] != static_cast<char>(unit))
      return false;
  }
  return true;
}

}  // namespace Por::Util
