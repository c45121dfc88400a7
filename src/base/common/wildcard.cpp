#include "base/common/wildcard.h"

#include "base/common/text_conversion.h"

namespace Common {

bool WildcardMatch(std::u16string_view text, std::u16string_view pattern, char16_t anyRun,
                   char16_t anyOne) {
  if (pattern.empty())
    return true;

  // What followed the latest any-run, in both texts. Earlier runs never need to grow.
  std::u16string_view textAfterRun;
  std::u16string_view patternAfterRun;
  while (!text.empty()) {
    if (pattern.starts_with(anyRun)) {
      pattern.remove_prefix(1);
      textAfterRun = text;
      patternAfterRun = pattern;
    } else if (pattern.starts_with(anyOne) || pattern.starts_with(text.front())) {
      pattern.remove_prefix(1);
      text.remove_prefix(1);
    } else if (!textAfterRun.empty()) {
      textAfterRun.remove_prefix(1);
      text = textAfterRun;
      pattern = patternAfterRun;
    } else {
      return false;
    }
  }
  return pattern.find_first_not_of(anyRun) == std::u16string_view::npos;
}

bool WildcardMatchNoCase(std::u16string_view text, std::u16string_view pattern, char16_t anyRun,
                         char16_t anyOne) {
  std::u16string lowerText(text);
  std::u16string lowerPattern(pattern);
  ToLowerInPlace(lowerText);
  ToLowerInPlace(lowerPattern);
  return WildcardMatch(lowerText, lowerPattern, anyRun, anyOne);
}

}  // namespace Common
