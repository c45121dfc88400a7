/*
 * Checks how SizeFormat writes byte counts with a unit and reads them back. Units step by 1024,
 * and the number follows the locale that was the default when the format was made. Tests therefore
 * switch ICU's default locale, construct, and switch back before formatting; the default is shared
 * by the process, and leaving it changed would alter later tests.
 */
#include "base/text_format/size_format.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace TextFormat {
namespace {

TEST(SizeFormat, KeepsAboutFourDigits) {
  // The unit steps up once the number would pass 999, not 1023: 1022976 is exactly 999 KB, and one
  // byte more is written as 0.976 MB. 1000 bytes are 1000 / 1024, or 0.977 KB. TB is the last step
  // here, so 1.5e15 keeps four digits before the point.
  const std::pair<double, std::u16string> cases[] = {
      {0, u"0 bytes"},          {999, u"999 bytes"},   {1000, u"0.977 KB"},
      {12641, u"12.34 KB"},     {1022976, u"999 KB"},  {1022977, u"0.976 MB"},
      {161166131, u"153.7 MB"}, {1073741824, u"1 GB"}, {1.5e15, u"1,364 TB"},
  };
  SizeFormat format;
  for (const auto& [size, expected] : cases)
    EXPECT_EQ(format.Format(size), expected);
  EXPECT_EQ(format.Format(1536000, 1), u"1.5 MB");
  EXPECT_EQ(format.FormatInUnit(SizeUnit::KB, 1536000), u"1,500 KB");
}

TEST(SizeFormat, ReadsANumberAndAnOptionalUnit) {
  // The second number is how many characters were read. A space counts only if a unit follows it:
  // "7  K" stops after 1, while "12 KBX" reads 5 and leaves the X.
  const std::pair<std::u16string, ParsedNumber> cases[] = {
      {u"12 kb", {12288, 5}}, {u"1.5GB", {1610612736, 5}}, {u"12 KBX", {12288, 5}},
      {u"7 ", {7, 1}},        {u"7  K", {7, 1}},           {u"1,024  Bytes", {1024, 12}},
  };
  const SizeFormat format;
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(format.Parse(text), expected);
  EXPECT_FALSE(format.Parse(u"KB"));
  EXPECT_FALSE(format.Parse(u""));
  // The unit is given, so reading stops after the digit and KB is ignored: 3 * 1048576 is 3145728.
  EXPECT_EQ(format.ParseInUnit(u"3 KB", SizeUnit::MB), (ParsedNumber{3145728, 1}));
}

TEST(SizeFormat, KeepsTheLocaleOfItsConstruction) {
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale::getGermany(), status);
  SizeFormat format;
  // Restored before the format is used, so the German comma below can only come from its
  // construction.
  icu::Locale::setDefault(previous, status);

  EXPECT_EQ(format.Format(1536), u"1,5 KB");
  EXPECT_EQ(format.Parse(u"1,5 KB"), (ParsedNumber{1536, 6}));
}

/// A format of the locale, which is the default only while it is made.
std::unique_ptr<SizeFormat> MakeFormat(const char* locale) {
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale(locale), status);
  auto format = std::make_unique<SizeFormat>();
  icu::Locale::setDefault(previous, status);
  return format;
}

TEST(SizeFormat, WritesWholeCountsAsTheLocaleDoes) {
  // Counts below 10^15 are written without ICU where its own texts of them are ASCII digits in
  // groups of three; larger counts, and locales that group otherwise, are left to it. These are
  // its own texts.
  const double counts[] = {0,    1,          999,   1000, 1024, 12345, 1048576, 999'999'999'999'999,
                           1e15, 0x1p53 + 1, 0x1p64};
  // 2^53 + 1 has no double of its own and becomes 2^53, hence the ending 992. For 2^64 ICU writes
  // the shortest digits that identify the double and fills up with zeros. Hindi groups the last
  // three digits and then pairs, as in 10,48,576.
  const std::pair<const char*, std::vector<std::u16string>> locales[] = {
      {"en_US",
       {u"0", u"1", u"999", u"1,000", u"1,024", u"12,345", u"1,048,576", u"999,999,999,999,999",
        u"1,000,000,000,000,000", u"9,007,199,254,740,992", u"18,446,744,073,709,552,000"}},
      {"en_US_POSIX",
       {u"0", u"1", u"999", u"1000", u"1024", u"12345", u"1048576", u"999999999999999",
        u"1000000000000000", u"9007199254740992", u"18446744073709552000"}},
      {"de_DE",
       {u"0", u"1", u"999", u"1.000", u"1.024", u"12.345", u"1.048.576", u"999.999.999.999.999",
        u"1.000.000.000.000.000", u"9.007.199.254.740.992", u"18.446.744.073.709.552.000"}},
      {"fr_FR",
       {u"0", u"1", u"999", u"1\u202F000", u"1\u202F024", u"12\u202F345", u"1\u202F048\u202F576",
        u"999\u202F999\u202F999\u202F999\u202F999",
        u"1\u202F000\u202F000\u202F000\u202F000\u202F000",
        u"9\u202F007\u202F199\u202F254\u202F740\u202F992",
        u"18\u202F446\u202F744\u202F073\u202F709\u202F552\u202F000"}},
      {"hi_IN",
       {u"0", u"1", u"999", u"1,000", u"1,024", u"12,345", u"10,48,576", u"99,99,99,99,99,99,999",
        u"1,00,00,00,00,00,00,000", u"9,00,71,99,25,47,40,992", u"1,84,46,74,40,73,70,95,52,000"}},
  };
  for (const auto& [locale, texts] : locales) {
    const auto format = MakeFormat(locale);
    // Stops here on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(texts.size(), std::size(counts));
    for (std::size_t index = 0; index < texts.size(); ++index) {
      // The fixed unit keeps large counts from being turned into KB or more.
      EXPECT_EQ(format->FormatInUnit(SizeUnit::Bytes, counts[index]), texts[index] + u" bytes")
          << locale << " " << counts[index];
    }
  }
}

TEST(SizeFormat, LeavesTheRestToIcu) {
  const auto format = MakeFormat("en_US");
  EXPECT_EQ(format->FormatInUnit(SizeUnit::Bytes, 2.5), u"2.5 bytes");
  // Equal to 0 in a comparison, yet its sign must still be written.
  EXPECT_EQ(format->FormatInUnit(SizeUnit::Bytes, -0.0), u"-0 bytes");
  EXPECT_EQ(format->FormatInUnit(SizeUnit::Bytes, -1024), u"-1,024 bytes");
  EXPECT_EQ(format->FormatInUnit(SizeUnit::KB, 1536), u"1.5 KB");
  // Digits of another script.
  EXPECT_EQ(MakeFormat("ar_EG")->FormatInUnit(SizeUnit::Bytes, 1024),
            u"\u0661\u066C\u0660\u0662\u0664 bytes");
}

}  // namespace
}  // namespace TextFormat
