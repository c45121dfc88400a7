/*
 * Checks that SizeFormat writes sizes in a fitting unit, reads them back together with the count
 * of characters used, and keeps to one locale.
 */
#include "text_format/size_format.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace TextFormat {
namespace {

TEST(SizeFormat, KeepsAboutFourDigits) {
  // The unit changes just above 999: 1022976 is 999 * 1024 and stays in KB, while one byte more is
  // written as 0.976 MB.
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
  // The second number counts the characters read: "12 KBX" stops after "KB", and in "7  K" only
  // the digit counts, as K alone is no unit.
  const std::pair<std::u16string, ParsedNumber> cases[] = {
      {u"12 kb", {12288, 5}}, {u"1.5GB", {1610612736, 5}}, {u"12 KBX", {12288, 5}},
      {u"7 ", {7, 1}},        {u"7  K", {7, 1}},           {u"1,024  Bytes", {1024, 12}},
  };
  const SizeFormat format;
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(format.Parse(text), expected);
  EXPECT_FALSE(format.Parse(u"KB"));
  EXPECT_FALSE(format.Parse(u""));
  // The unit passed in wins over the one in the text: 3 * 1048576, with one character read.
  EXPECT_EQ(format.ParseInUnit(u"3 KB", SizeUnit::MB), (ParsedNumber{3145728, 1}));
}

TEST(SizeFormat, KeepsTheLocaleOfItsConstruction) {
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale::getGermany(), status);
  SizeFormat format;
  // Set back before the checks, so a decimal comma can only come from the locale that the format
  // kept.
  icu::Locale::setDefault(previous, status);

  EXPECT_EQ(format.Format(1536), u"1,5 KB");
  EXPECT_EQ(format.Parse(u"1,5 KB"), (ParsedNumber{1536, 6}));
}

}  // namespace
}  // namespace TextFormat
