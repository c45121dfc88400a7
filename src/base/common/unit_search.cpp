#include "base/common/unit_search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Common {

std::size_t FindUnit(std::u16string_view text, char16_t unit, std::size_t from) {
  std::size_t next = from;
#if defined(__SSE2__)
  constexpr std::size_t Lane = sizeof(__m128i) / sizeof(char16_t);
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
  for (; next + Lane <= text.size(); next += Lane) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + next));
    if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)); found != 0)
      return next + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
  }
#endif
  return text.find(unit, next);
}

}  // namespace Common
