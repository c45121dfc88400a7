/*
 * Checks how placeholders are filled from arguments of several types, with the expected text
 * written out in each case.
 */
#include "base/common/format.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "messages/core.h"

namespace Common {
namespace {

// Braces are no escapes, so {{0}} gives {a}, and leading zeros are allowed. An index without an
// argument ends the work: in {0} {2} {0} the last one stays. So does everything after 2^64, which
// must not wrap to 0.
TEST(Format, FillsOnlyBareIndexesAndStopsAtTheFirstWithoutAnArgument) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"{1} {0} {1}", u"b a b"},
      {u"{{0}}{001}", u"{a}b"},
      {u"{0,number} {x} {} {1{0} {1", u"{0,number} {x} {} {1a {1"},
      {u"{0} {2} {0}", u"a {2} {0}"},
      {u"{18446744073709551616}{0}", u"{18446744073709551616}{0}"},
      {u"", u""},
  };
  for (const auto& [pattern, expected] : cases)
    EXPECT_EQ(Format(pattern, u"a", u"b"), expected);

  // Text put in by an argument is not searched for placeholders again.
  EXPECT_EQ(Format(u"{0}{1}", u"{1}", u"{0}"), u"{1}{0}");
  EXPECT_EQ(Format(u"{0}"), u"{0}");
  EXPECT_EQ(SubstitutePlaceholdersNarrow("/plans/{0}", std::vector<std::string>{"7"}), "/plans/7");
}

TEST(Format, WritesEachKindOfArgument) {
  const char* const noNarrow = nullptr;
  const char16_t* const noWide = nullptr;
  EXPECT_EQ(
      Format(u"{0} {1} [{2}{3}] {4}", "\xC3\xA9", std::string("s"), noNarrow, noWide, Msg::Success),
      u"\u00E9 s [] Success");
  EXPECT_EQ(Format(u"{0} {1} {2}", -1234567, std::numeric_limits<unsigned long long>::max(),
                   std::uint8_t{7}),
            u"-1234567 18446744073709551615 7");
  EXPECT_EQ(Format(Msg::NotGuid, MakeGuid("316e1dfb-0850-4bf9-91eb-6b80d368c870")),
            u"Failed to convert string '316E1DFB-0850-4BF9-91EB-6B80D368C870' to GUID.");
}

}  // namespace
}  // namespace Common
