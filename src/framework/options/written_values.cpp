#include "framework/options/written_values.h"

#include <algorithm>

namespace CommandLine {
namespace {

/// The white space of Unicode, and the characters that take no room: the zero-width space, the
/// joiners, the word joiner and the byte order mark, which a name made of them would hide.
constexpr std::u16string_view Blanks =
    u"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
    u"\u200A\u2028\u2029\u202F\u205F\u3000\u200B\u200C\u200D\u2060\uFEFF";

}  // namespace

bool IsBlank(std::u16string_view text) {
  return std::ranges::all_of(text, [](char16_t unit) { return Blanks.find(unit) != Blanks.npos; });
}

}  // namespace CommandLine
