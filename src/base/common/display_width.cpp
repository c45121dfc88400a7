#include "base/common/display_width.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace Common {
namespace {

constexpr UChar32 FirstCombiningMark = 0x300;

std::size_t WidthOf(UChar32 character) {
  if (character < FirstCombiningMark)
    return 1;
  if (U_GET_GC_MASK(character) & (U_GC_MN_MASK | U_GC_ME_MASK | U_GC_CF_MASK))
    return 0;
  const int width = u_getIntPropertyValue(character, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

/// The width of the character at `position`, which moves past it.
std::size_t Advance(std::u16string_view text, std::size_t& position) {
  UChar32 character = 0;
  U16_NEXT(text, position, text.size(), character);
  return WidthOf(character);
}

}  // namespace

std::size_t GetDisplayWidth(std::u16string_view text) {
  std::size_t width = 0;
  for (std::size_t position = 0; position < text.size();)
    width += Advance(text, position);
  return width;
}

}  // namespace Common
