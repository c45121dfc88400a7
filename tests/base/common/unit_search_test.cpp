#include "base/common/unit_search.h"

#include <string>

#include <gtest/gtest.h>

namespace Common {
namespace {

// As the search of the standard library finds it: the unit in every place of a text longer than
// several lanes, from every place, and a unit whose one byte is the one looked for.
TEST(FindUnit, FindsWhatTheSearchOfTheStandardLibraryFinds) {
  constexpr std::size_t Length = 37;
  for (std::size_t place = 0; place <= Length; ++place) {
    std::u16string text(Length, u'\u4000');
    if (place < Length)
      text[place] = u'@';
    text[(place + 11) % Length] = u'\u4040';
    for (std::size_t from = 0; from <= Length + 1; ++from)
      EXPECT_EQ(FindUnit(text, u'@', from), std::u16string_view(text).find(u'@', from))
          << place << " from " << from;
  }
  EXPECT_EQ(FindUnit(u"", u'@'), std::u16string_view::npos);
}

}  // namespace
}  // namespace Common
