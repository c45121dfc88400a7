#include <gmock/gmock.h>

#include "base/common/host_parts.h"
#include "base/common/log_markup.h"
#include "base/common/number_text.h"
#include "base/common/strict_conversion.h"
#include "base/common/wildcard.h"
#include "tests/support/errors.h"

namespace Common {
namespace {

TEST(Wildcard, MatchesLikeSql) {
  const std::tuple<std::u16string, std::u16string, bool> cases[] = {
      {u"abcb", u"%b", true},   {u"ab", u"a", false},       {u"", u"%%", true},
      {u"xyz", u"", true},      {u"a", u"_", true},         {u"", u"_", false},
      {u"aab", u"%ab", true},   {u"abac", u"a%b%d", false}, {u"a%bc", u"a%c", true},
      {u"abab", u"%a_%", true}, {u"a", u"a%_", false},      {u"ARCHIVE", u"arch%", false},
  };
  for (const auto& [text, pattern, expected] : cases)
    EXPECT_EQ(WildcardMatch(text, pattern), expected) << Narrow(text + u" LIKE " + pattern);

  EXPECT_TRUE(WildcardMatch(u"a.tib", u"?.*", u'*', u'?'));
  EXPECT_TRUE(WildcardMatchNoCase(u"ARCHIVE \u00C9", u"arCh%\u00E9"));
}

TEST(HostParts, AreANameAndAPortThatMayBeMissing) {
  using Parts = std::pair<std::u16string_view, std::optional<std::u16string_view>>;
  const std::pair<std::u16string_view, Parts> cases[] = {
      {u"Esx1.Lab", {u"Esx1.Lab", std::nullopt}}, {u"esx1:7435", {u"esx1", u"7435"}},
      {u"fe80::1", {u"fe80::1", std::nullopt}},   {u"[fe80::1]:7435", {u"fe80::1", u"7435"}},
      {u"[::1]", {u"::1", std::nullopt}},         {u":9", {u"", u"9"}},
      {u"[::1", {u"[::1", std::nullopt}},         {u"", {u"", std::nullopt}},
  };
  for (const auto& [host, parts] : cases) {
    const HostParts<char16_t> split = SplitHost(host);
    EXPECT_EQ(Parts(split.Name, split.Port), parts) << Narrow(host);
  }
}

TEST(LogMarkup, DropsTagsAndAlignsTabs) {
  EXPECT_EQ(ToSingleLine(u"a<b>x</b><endl/>y\r\nz\t."), u"ax y |z  .");
  EXPECT_EQ(RenderLogMarkup(u"1 > 0 < 2 <i>x <y"), u"1 > 0 < 2 x <y");
  EXPECT_EQ(RenderLogMarkup(u"1234567\t\t"), u"1234567\t\t\t");
  EXPECT_EQ(RenderLogMarkup(u"\n123456\t\n1234567\t"), u"\n123456\t\t\n1234567\t");
}

TEST(StrictConversion, RefusesMalformedText) {
  EXPECT_EQ(ConvertFromUtf8("\xE2\x82\xAC"), u"\u20AC");
  EXPECT_ERROR(0xE60004, ConvertFromUtf8("\xE2\x82"));

  EXPECT_EQ(ToGuid(u"316e1dfb-0850-4BF9-91EB-6B80D368C870"),
            MakeGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870"));
  EXPECT_ERROR(0xE60005, ToGuid("{316E1DFB-0850-4BF9-91EB-6B80D368C870}"));
  EXPECT_ERROR(0xE60005, ToGuid("316E1DFB-0850-4BF9-91EB-6B80D368C870x"));
  EXPECT_EQ(Testing::ErrorOf([] { ToGuid(u"\u00E9"); }).GetText(),
            u"Failed to convert string '\u00E9' to GUID.");
}

TEST(LenientNumbers, ReadLeadingDigits) {
  EXPECT_EQ(ParseUnsigned64(u" +4294967298 tapes"), 4294967298u);
  EXPECT_EQ(ParseUnsigned32(u"4294967298"), 2u);
  EXPECT_EQ(ParseUnsigned64(u"x1"), 0u);
  EXPECT_EQ(ParseUnsigned64(u"1\u0131"), 1u);  // Its low byte is a digit.
}

}  // namespace
}  // namespace Common
