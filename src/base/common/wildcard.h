#pragma once

#include <string_view>

namespace Common {

/// Whether the whole text matches the whole pattern, as in SQL's LIKE without an escape: `anyRun`
/// stands for any number of code units and `anyOne` for exactly one.
/// The empty pattern matches every text.
bool WildcardMatch(std::u16string_view text, std::u16string_view pattern, char16_t anyRun = u'%',
                   char16_t anyOne = u'_');

/// The same after both are put into lower case.
bool WildcardMatchNoCase(std::u16string_view text, std::u16string_view pattern,
                         char16_t anyRun = u'%', char16_t anyOne = u'_');

}  // namespace Common
