/*
 * Holds the conversions between UTF-8, UTF-16, numbers and GUIDs against literal results. Tables
 * of cases run through a loop, and a failure names its input by a trace or a streamed text. The
 * GUID test also sets the readers against one another: the UTF-16 reader must take what the
 * yes-or-no check takes, and give the value that the narrow reader gives. The text conversions
 * carry inputs and messages for the other tests, so a fault in them can show there too.
 */
#include <gmock/gmock.h>

#include "base/common/guid.h"
#include "base/common/guid_text.h"
#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "tests/support/scoped_variable.h"

namespace Common {
namespace {

using namespace std::string_view_literals;

TEST(TextConversion, DecodesUtf8AndTellsWhenItIsMalformed) {
  // Malformed input still yields text, and only the result tells. An overlong form is decoded to
  // its value: E0 81 81 gives (1 << 6) | 1 = 0x41, an A. A value beyond U+10FFFF gives one U+FFFD,
  // a cut sequence one for each byte. A lone surrogate counts as well formed. Reading ends at a
  // null, so the FF behind it is not judged.
  const struct {
    std::string_view Bytes;
    std::u16string_view Text;
    bool WellFormed;
  } cases[] = {
      {"aé€😀", u"aé€😀", true},
      {"\xED\xA0\x80", u"\xD800", true},
      {"ab\0\xFF"sv, u"ab", true},
      {"\xC0\x80", u"\0"sv, false},
      {"\xE0\x81\x81", u"A", false},
      {"\xF0\x82\x82\xAC", u"€", false},
      {"\xF4\x90\x80\x80", u"\xFFFD", false},
      {"\xE2\x82", u"\xFFFD\xFFFD", false},
      {"\xC3z\xF8", u"\xFFFDz\xFFFD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    // Old contents must be replaced, also when the input is malformed.
    std::u16string text = u"stale";
    EXPECT_EQ(Utf8ToUtf16(text, c.Bytes), c.WellFormed);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(IsUtf8(c.Bytes), c.WellFormed);
  }
}

TEST(TextConversion, EncodesAnyUnits) {
  EXPECT_EQ(Utf16ToUtf8(u"aé€😀"), "aé€😀");
  // A surrogate without its partner becomes three bytes of its own: D83D is written as ED A0 BD.
  EXPECT_EQ(Utf16ToUtf8(u"\xD83Dz\xD83D"), "\xED\xA0\xBDz\xED\xA0\xBD");
  EXPECT_EQ(Utf16ToUtf8(u"ab\0cd"sv), "ab");
}

TEST(TextConversion, CaseEnvironmentAndConsoleCodePage) {
  std::u16string text = u"straße";
  // The text grows from six units to seven, so the old length cannot be kept.
  EXPECT_TRUE(ToUpperInPlace(text));
  EXPECT_EQ(text, u"STRASSE");

  const Testing::ScopedVariable good("GOOD", "é"), bad("BAD", "a\xFF");
  EXPECT_EQ(GetEnvironmentVariableUtf16(u"GOOD"), u"é");
  EXPECT_EQ(GetEnvironmentVariableUtf16(u"BAD"), u"");

  EXPECT_TRUE(ConvertFromConsoleCodePage(text, "caf\x82\0x"sv));
  EXPECT_EQ(text, u"café");
}

TEST(NumberText, WritesFixedFields) {
  // The filling shows where a writer stopped. A terminator ends the string early, as in "42" with
  // 0x06. Without one the filling stays: 0x02 writes five units, and seven # complete the twelve
  // that are kept. The buffer's own null ends the read in that case.
  const auto write = [](auto writer, auto value, unsigned flags) {
    char16_t buffer[] = u"########################";
    writer(buffer, value, flags);
    return std::u16string(buffer).substr(0, 12);
  };
  EXPECT_EQ(write(FormatDecimal5, 42, 0x05), u"   42");
  EXPECT_EQ(write(FormatDecimal5, 42, 0x06), u"42");
  EXPECT_EQ(write(FormatDecimal5, 42, 0x02), u"42   #######");
  EXPECT_EQ(write(FormatDecimal10, 0, 0x01), u"         0##");
  EXPECT_EQ(write(FormatHex2, 0x0A, 0x54), u"00AH");
  EXPECT_EQ(write(FormatHex8, 0x1F, 0x24), u"0x0000001F");
}

TEST(NumberText, ParsesUnsigned) {
  const std::pair<std::u16string_view, std::uint64_t> numbers[] = {
      {u"  42  ", 42},
      {u"1Ah ", 26},
      {u"0x1A", 26},
      {u"00x1", 1},
      {u"18446744073709551615", ~0ULL}};
  for (const auto& [text, value] : numbers)
    EXPECT_EQ(ParseUnsigned(text), value) << Narrow(text);
  // A hexadecimal number needs exactly one mark, the prefix or the suffix, so both 1A and 0x1h
  // fail. U+0131 has the low byte of the digit 1 and must not pass for it. The last text is one
  // above the 64-bit maximum and is refused instead of wrapping to 0.
  for (const auto* text : {u"", u" ", u"1 2", u"0x", u"x1", u"h", u"0x1h", u"-1", u"+1", u"1A",
                           u"\x0131", u"18446744073709551616"})
    EXPECT_EQ(ParseUnsigned(text), std::nullopt) << Utf16ToUtf8(text);

  EXPECT_EQ(ParseUnsigned(u"ff", 16), 255U);
  EXPECT_EQ(ParseUnsigned(u"0x10", 16), std::nullopt);
}

TEST(Guid, TextForms) {
  constexpr Guid Expected{
      0x316E1DFB, 0x0850, 0x4BF9, {0x91, 0xEB, 0x6B, 0x80, 0xD3, 0x68, 0xC8, 0x70}};
  static_assert(MakeGuid("316e1dfb-0850-4BF9-91EB-6B80D368C870") == Expected);
  EXPECT_EQ(GuidFromString("316e1dfb-0850-4bf9-91eb-6b80d368c870"), Expected);
  EXPECT_EQ(GuidToString(Expected), "316E1DFB-0850-4BF9-91EB-6B80D368C870");
  EXPECT_EQ(GuidToText(Expected), u"316E1DFB-0850-4BF9-91EB-6B80D368C870");
  // Appended after what the text holds, which stays.
  std::u16string cell = u"id ";
  AppendGuidText(cell, Expected);
  EXPECT_EQ(cell, u"id 316E1DFB-0850-4BF9-91EB-6B80D368C870");
  // Every digit as the high and the low one of a byte, and in each group.
  const std::pair<Guid, std::string_view> forms[] = {
      {Guid{0x01234567, 0x89AB, 0xCDEF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}},
       "01234567-89AB-CDEF-FEDC-BA9876543210"},
      {Guid{0xFEDCBA98, 0x7654, 0x3210, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
       "FEDCBA98-7654-3210-0123-456789ABCDEF"},
      {Guid{0x9A9A9A9A, 0xA9A9, 0x0F0F, {0xF0, 0xF0, 0x1E, 0xE1, 0x2D, 0xD2, 0x3C, 0xC3}},
       "9A9A9A9A-A9A9-0F0F-F0F0-1EE12DD23CC3"},
      {Guid{}, "00000000-0000-0000-0000-000000000000"}};
  for (const auto& [guid, text] : forms) {
    EXPECT_EQ(GuidToString(guid), text);
    EXPECT_EQ(GuidToText(guid), Utf8ToUtf16(text));
    std::u16string appended = u"x";
    AppendGuidText(appended, guid);
    EXPECT_EQ(appended, u"x" + Utf8ToUtf16(text));
    EXPECT_EQ(GuidFromString(text), guid);
  }

  // The whole form, then anything; or, as leniently as sscanf, short groups and blanks before one.
  EXPECT_EQ(GuidFromString("316E1DFB-0850-4BF9-91EB-6B80D368C870}x"), Expected);
  EXPECT_EQ(GuidFromString(" 316E1DFB-850-4BF9-91EB-6B80D368C870"), Expected);
  EXPECT_FALSE(GuidFromString("316E1DFB-0850-4BF9-91EB"));
  EXPECT_FALSE(GuidFromString("{316E1DFB-0850-4BF9-91EB-6B80D368C870}"));
  // Here braces and blanks between groups pass, which the narrow reader refuses, but the length
  // must be exact.
  EXPECT_TRUE(IsGuidText("{316E1DFB 0850 4BF9 91EB 6B80D368C870}"));
  EXPECT_FALSE(IsGuidText("316E1DFB-0850-4BF9-91EB-6B80D368C87"));
  EXPECT_FALSE(IsGuidText("316E1DFB-0850-4BF9-91EB-6B80D368C870 "));

  // Exactly the texts that IsGuidText takes, read without a copy: in braces or bare, either case,
  // a dash or a blank between groups; nothing short, long, half-braced or beyond one byte a digit.
  const std::pair<std::u16string_view, bool> texts[] = {
      {u"316e1dfb-0850-4BF9-91EB-6B80D368C870", true},
      {u"{316E1DFB 0850 4BF9 91EB-6B80D368C870}", true},
      {u"316E1DFB-0850-4BF9-91EB-6B80D368C870}", false},
      {u"{316E1DFB-0850-4BF9-91EB-6B80D368C870", false},
      {u"316E1DFB-0850-4BF9-91EB-6B80D368C87", false},
      {u"316E1DFB-0850-4BF9-91EB-6B80D368C8700", false},
      {u"316E1DFB_0850-4BF9-91EB-6B80D368C870", false},
      {u"316E1DFB-0850-4BF9-91EB-6B80D368C87\uFF10", false},
      {u"316E1DFB-0850-4BF9-91EB-6B80D368C87\u0130", false},
      {u"", false}};
  // U+0130 has the low byte 0x30, the digit 0, which is also the last digit expected. A reader
  // that cut units to bytes would therefore return the very GUID expected.
  for (const auto& [text, taken] : texts) {
    EXPECT_EQ(ReadGuidText(text), taken ? std::optional(Expected) : std::nullopt)
        << Utf16ToUtf8(text);
    EXPECT_EQ(IsGuidText(Utf16ToUtf8(text)), taken) << Utf16ToUtf8(text);
  }

  // Every place of the form, given each digit in either case, which reads as the narrow form
  // does, and units that are none: next to the digits' ranges, or beyond one byte, among them
  // some whose low byte is a digit.
  const std::u16string_view valid = u"316e1dfb-0850-4BF9-91EB-6B80D368C870";
  const std::u16string_view digits = u"0123456789abcdefABCDEF";
  const std::u16string_view others = u"/:@G`g\u0130\u0141\u0139\uFF10\u8030";
  for (std::size_t place = 0; place < valid.size(); ++place) {
    const bool isDash = valid[place] == u'-';
    for (const char16_t unit : isDash ? std::u16string_view(u"- ") : digits) {
      std::u16string changed(valid);
      changed[place] = unit;
      // The narrow reader takes dashes alone.
      std::string narrow = Utf16ToUtf8(changed);
      // Each unit tried in this loop is ASCII, so a place in the UTF-16 text is the same place in
      // the narrow one.
      if (isDash)
        narrow[place] = '-';
      EXPECT_EQ(ReadGuidText(changed), GuidFromString(narrow)) << narrow;
      // Without this check, two readers that both refused the text would count as agreeing.
      EXPECT_TRUE(ReadGuidText(changed)) << narrow;
    }
    for (const char16_t unit : others) {
      std::u16string changed(valid);
      changed[place] = unit;
      EXPECT_EQ(ReadGuidText(changed), std::nullopt) << place << ": " << int{unit};
    }
  }
}

TEST(Guid, NewOnesAreRandomAndOfVersionFour) {
  // Eight digits, a dash, four digits and a dash make the first 14 characters. The version digit 4
  // follows, and the variant digit, 8 to B, opens the fourth group.
  EXPECT_THAT(GuidToString(CreateGuid()), testing::MatchesRegex(".{14}4...-[89AB].{16}"));
  EXPECT_NE(CreateGuid(), CreateGuid());
}

}  // namespace
}  // namespace Common
