// Where a run of name or text bytes of the text form ends, as the readers of that form skim them.
//
// Where the processor has them, sixteen bytes are tested at a time: a mask tells which of them
// belong to the run, and the first that does not ends it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/xml/format.h"

namespace Xml::TextRuns {

/// Bytes of a text that mean what they say: ASCII above the space, but no markup or reference.
constexpr bool IsPlainText(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte > ' ' && byte < 0x80 && byte != '<' && byte != '&';
}

/// The same within a value in these quotes.
template <char Quote>
constexpr bool IsPlainValue(char c) {
  return IsPlainText(c) && c != Quote;
}

/// Bytes that separate the parts of a tag.
constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

namespace Detail {

#if defined(__SSE2__)

constexpr std::size_t VectorSize = 16;
using Vector = __m128i;

inline Vector Load(const char* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const Vector*>(bytes));
}

/// The bytes from `low` to `low` + `count` - 1, taken as unsigned.
inline Vector InRange(Vector bytes, char low, int count) {
  // Moved so that the range begins at the lowest signed byte, where one comparison bounds it.
  const Vector moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-0x80 + count)));
}

inline Vector PlainTextIn(Vector bytes) {
  // As signed bytes, those above ' ' are those of ASCII above it.
  const Vector printable = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(' '));
  const Vector markup = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')));
  return _mm_andnot_si128(markup, printable);
}

/// A bit for each byte that is set in `bytes`, the first byte in the lowest bit.
inline unsigned MaskOf(Vector bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

#endif

// The bytes of a vector that belong to a run, as a mask of MaskOf.

struct NamePart {
#if defined(__SSE2__)
  static unsigned In(Vector bytes) {
    // A letter in either case, once the case bit is set.
    const Vector letter = InRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 26);
    // From '-' to ':' come '-', '.', '/', the digits and ':', and '/' is no name's.
    const Vector punctuation = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')),
                                                InRange(bytes, '-', ':' - '-' + 1));
    const Vector underscore = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
    return MaskOf(_mm_or_si128(_mm_or_si128(letter, punctuation), underscore));
  }
#endif
  static bool Has(char c) {
    return IsNamePart(c);
  }
};

struct PlainText {
#if defined(__SSE2__)
  static unsigned In(Vector bytes) {
    return MaskOf(PlainTextIn(bytes));
  }
#endif
  static bool Has(char c) {
    return IsPlainText(c);
  }
};

template <char Quote>
struct PlainValue {
#if defined(__SSE2__)
  static unsigned In(Vector bytes) {
    const Vector quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Quote));
    return MaskOf(_mm_andnot_si128(quote, PlainTextIn(bytes)));
  }
#endif
  static bool Has(char c) {
    return IsPlainValue<Quote>(c);
  }
};

/// Where the run of `Run` that starts at `at` ends.
template <class Run>
[[gnu::always_inline]] inline std::size_t Skip(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
  constexpr unsigned All = (1u << VectorSize) - 1;
  for (; text.size() - at >= VectorSize; at += VectorSize) {
    if (const unsigned others = ~Run::In(Load(text.data() + at)) & All)
      return at + static_cast<std::size_t>(std::countr_zero(others));
  }
  if (text.size() >= VectorSize) {
    // The last vector of the text, out of which the bytes before `at` are shifted.
    const std::size_t last = text.size() - VectorSize;
    const unsigned others = (~Run::In(Load(text.data() + last)) & All) >> (at - last);
    return others != 0 ? at + static_cast<std::size_t>(std::countr_zero(others)) : text.size();
  }
#endif
  while (at < text.size() && Run::Has(text[at]))
    ++at;
  return at;
}

}  // namespace Detail

/// Where the run of IsNamePart bytes that starts at `at` ends.
[[gnu::always_inline]] inline std::size_t SkipNameParts(std::string_view text, std::size_t at) {
  return Detail::Skip<Detail::NamePart>(text, at);
}

/// Where the run of IsPlainText bytes that starts at `at` ends.
[[gnu::always_inline]] inline std::size_t SkipPlainText(std::string_view text, std::size_t at) {
  return Detail::Skip<Detail::PlainText>(text, at);
}

/// Where the run of IsPlainValue bytes that starts at `at` ends.
template <char Quote>
[[gnu::always_inline]] inline std::size_t SkipPlainValue(std::string_view text, std::size_t at) {
  return Detail::Skip<Detail::PlainValue<Quote>>(text, at);
}

/// Where a plain text that starts at `at` ends: runs of `Skip` with a lone space between two of
/// them, which means itself, whether space is preserved or not.
template <std::size_t (*Skip)(std::string_view, std::size_t)>
[[gnu::always_inline]] inline std::size_t SkipSpacedRuns(std::string_view text, std::size_t at) {
  const std::size_t start = at;
  at = Skip(text, at);
  while (at != start && text.size() - at >= 2 && text[at] == ' ') {
    const std::size_t next = Skip(text, at + 1);
    if (next == at + 1)
      break;
    at = next;
  }
  return at;
}

/// Whether the `size` bytes at `a` and `b` are the same. They are compared a word at a time, so
/// each must be followed by at least WordSize more bytes that can be read.
constexpr std::size_t WordSize = sizeof(std::uint64_t);
[[gnu::always_inline]] inline bool SameBytesWithRoom(const char* a, const char* b,
                                                     std::size_t size) {
  const auto load = [](const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
      word = __builtin_bswap64(word);
    // The first byte in the lowest bits.
    return word;
  };
  std::size_t i = 0;
  for (; size - i > WordSize; i += WordSize) {
    if (load(a + i) != load(b + i))
      return false;
  }
  if (size == 0)
    return true;
  const std::uint64_t kept = ~std::uint64_t{0} >> (8 * (WordSize - (size - i)));
  return ((load(a + i) ^ load(b + i)) & kept) == 0;
}

}  // namespace Xml::TextRuns
