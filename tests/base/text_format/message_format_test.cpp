/*
 * Runs FormatMessage over tables of pattern, argument and expected text, and requires of each row
 * whether a safe assertion fails. Check makes a new recorder for a row before formatting it, so a
 * bad pattern is noted while its text can still be compared, and one row's failure does not count
 * for the next. The tests take the kinds of placeholder in turn and then feed in broken patterns,
 * where surviving is what counts.
 */
#include "base/text_format/message_format.h"

#include <limits>
#include <random>

#include <gmock/gmock.h>

#include "base/text_format/plural_rule.h"
#include "base/text_format/time_span_format.h"
#include "tests/base/text_format/assertion_recorder.h"

namespace TextFormat {
namespace {

using Common::Utf16ToUtf8;

// Ends a row that must fail an assertion; a row without it must fail none.
constexpr bool Asserts = true;
constexpr auto Largest = std::numeric_limits<std::uint64_t>::max();
constexpr auto NotANumber = std::numeric_limits<double>::quiet_NaN();

struct Case {
  template <class T>
  Case(std::u16string_view pattern, const T& argument, std::string expected, bool asserts = false)
    : Pattern(pattern),
      Argument(ToFormattable(argument)),
      Expected(std::move(expected)),
      Asserts(asserts) {}

  // Only borrowed: the pattern's characters must outlive the row, as literals do.
  std::u16string_view Pattern;
  Formattable Argument;
  std::string Expected;
  bool Asserts;
};

void Check(std::initializer_list<Case> cases) {
  for (const Case& row : cases) {
    SCOPED_TRACE(Utf16ToUtf8(row.Pattern));
    const Testing::AssertionRecorder assertions;
    EXPECT_EQ(Utf16ToUtf8(FormatMessage(row.Pattern, row.Argument)), row.Expected);
    EXPECT_EQ(assertions.AnyFailed(), row.Asserts);
  }
}

Common::DateTime LeapDay() {
  return {Common::TimeKind::Utc, Common::CalendarTime{2024, 2, 29, 15, 4, 5}};
}

TEST(MessageFormat, ReadsThePatternLanguage) {
  Check({
      {u"a}b,c", 0, "a}b,c"},
      {u"{ 0 } {0, number }", 1234, "1,234 1,234"},
      {u"\uF800{0}\uF800{0}", u"{0}", "{0}{0}"},
      {u"{0,choice,0<\uF800a,{|}\uF800}", 1, "a,{|}"},
      {u"{0}", Common::MakeGuid("316e1dfb-0850-4bf9-91eb-6b80d368c870"),
       "316E1DFB-0850-4BF9-91EB-6B80D368C870"},
      {u"{1,size} {x}", 0, "{1} {x}", Asserts},
      {u"A{0,nosuch,style}B{0,}C", 0, "ABC", Asserts},
      {u"abc {0,num", 0, "abc {0,num", Asserts},
  });
  EXPECT_EQ(FormatMessage(u"Disk{0}: {1, size} {2, choice, 0#|0<({2})}", 1u, 1536, u"a, b"),
            u"Disk1: 1.5 KB (a, b)");
}

TEST(MessageFormat, Numbers) {
  // Hex writes a sign and the magnitude, so -255 is -FF; the magnitude of the smallest int64 is
  // 2^63, which only an unsigned type of that width can hold. Style names are case-sensitive: Hex
  // falls back to the plain format, and kb to a unit chosen by size.
  Check({
      {u"{0}(0x{0,number,hex})", 4096u, "4,096(0x1000)"},
      {u"{0,number, hex }", -255, "-FF"},
      {u"{0,number,hex}", std::numeric_limits<std::int64_t>::min(), "-8000000000000000"},
      {u"{0,number,Hex}", 1234.5, "1,234.5"},
      {u"{0,number,simple}", 1.5, "1.500000000"},
      {u"{0,number,simple}", 1234567u, "1234567"},
      {u"{0,number,integer,0000}", 7, "0007"},
      {u"{0,number,integer,#,##0}", Largest, "18446744073709551615"},
      {u"{0,number,integer,0#}", -7, "-7", Asserts},
      {u"{0}", Largest, "18446744073709551615", Asserts},
      {u"{0,number,hex}", 1.5, "", Asserts},
      {u"{0,number}", u"1", "", Asserts},
      {u"{0,size,KB}", 512, "0.5 KB"},
      {u"{0,size,kb}", 512, "512 bytes", Asserts},
  });
}

TEST(MessageFormat, Times) {
  // Time spans are milliseconds cut to whole seconds: 3723004 is 3,723 seconds, or 1:2:3. A
  // negative one is read as unsigned 32-bit, so -1 becomes 4,294,967,295 ms, or 1193:2:47.
  Check({
      {u"{0,date,short}|{0,date, medium}|{0,date,long}", LeapDay(),
       "2/29/24|Feb 29, 2024|February 29, 2024"},
      {u"{0,date}", LeapDay(), "Thursday, February 29, 2024", Asserts},
      {u"{0,date,full}", Common::DateTime(), ""},
      {u"{0,time,short}", u"noon", "", Asserts},
      {u"{0,time_span}", 3723004, "1:2:3"},
      {u"{0,time_span}", -1, "1193:2:47"},
      {u"{0,time_span}", 1500.7, "0:0:1"},
  });
  // The pattern leaves open which space, of one or more bytes, stands before PM. In the short
  // time, [^:]+ also rules out seconds.
  EXPECT_THAT(Utf16ToUtf8(FormatMessage(u"{0}|{0,time,short}", LeapDay())),
              testing::MatchesRegex("2/29/24, 3:04:05[^|]+PM\\|3:04[^:]+PM"));
  EXPECT_EQ(FormatTimeSpan(1050, true), u"0:0:1.050");
}

TEST(MessageFormat, Choices) {
  // A branch marked # starts at its limit and one marked < just above it; the last branch reached
  // wins. So 1 gives "1 second", and 1.5 is past 1 and gives "1.5 seconds".
  constexpr std::u16string_view seconds = u"{0, choice, 0#|1#1 second|1<{0} seconds}";
  constexpr std::u16string_view guest = u"{0, choice, 0#n/a|0<{0}}";
  // A number below the first limit takes the first branch, as does NaN. An empty text takes the 0#
  // branch and "abc" the one above 0. The largest unsigned value must compare as above -1, not
  // wrap round to equal it, and 0x100000001 must not be cut to 32 bits, where it would be 1.
  Check({
      {seconds, 0, ""},
      {seconds, 1, "1 second"},
      {seconds, 1.5, "1.5 seconds"},
      {guest, u"", "n/a"},
      {guest, u"abc", "abc"},
      {u"{0,choice,0#|0\u2264x}", 0, "x"},
      {u"{0,choice,0#>neg}", -3, "neg"},
      {u"{0,choice,0#<b>x}", 0, "<b>x"},
      {u"{0,choice,-1#equal|-1<above}", Largest, "above"},
      {u"{0,choice,5#x}", NotANumber, "x"},
      {u"{0,choice,a#x|0#y}", 0, "y", Asserts},
      {u"{0,choice,0#x}", LeapDay(), "", Asserts},
      {u"{0,concord,0#one|1#many}", 1, "one"},
      {u"{0,concord,0#one|1#many}", 0x100000001, "many"},
      {u"{0,concord,1#s}", 1, "s"},
      {u"{0,concord,1#s}", LeapDay(), "", Asserts},
  });
}

TEST(PluralRule, ThreeForms) {
  // The last digits decide and the sign does not: 1 gives 0 and 2 to 4 give 1, but 11 to 14 give 2
  // like the rest. Thus 21 is 0, while 111 is 2.
  const std::pair<std::int64_t, unsigned> cases[] = {{1, 0},  {21, 0}, {-101, 0}, {2, 1},
                                                     {4, 1},  {22, 1}, {0, 2},    {5, 2},
                                                     {11, 2}, {14, 2}, {111, 2},  {30, 2}};
  for (const auto& [number, category] : cases)
    EXPECT_EQ(PluralCategory(0, number), category) << number;
  EXPECT_EQ(PluralCategory(0, 21.0), 0u);
  // A fraction takes the middle form, whatever its digits.
  EXPECT_EQ(PluralCategory(0, 5.5), 1u);
}

TEST(MessageFormat, Ellipses) {
  constexpr std::u16string_view text = u"Hello wonderful world";
  constexpr std::u16string_view path = u"/srv/data/projects/alpha/src/main.cpp";
  // Cuts fall between words where they can, and the dots count: "Hello wonderful ..." is exactly
  // 19 characters. Paths lose folders from the middle, but the last name stays whole even past the
  // width: /.../main.cpp has 13 characters for a width of 10.
  Check({
      {u"{0,ellipsis,10}", text, "Hello ..."},
      {u"{0,ellipsis,19}", text, "Hello wonderful ..."},
      {u"{0,ellipsis,5}", text, "Hello..."},
      {u"{0,ellipsis,4}|{0,ellipsis,21}", text, "Hello wonderful world|Hello wonderful world"},
      {u"[{0,ellipsis,-8}]", u"abc", "[abc    ]"},
      {u"{0,ellipsis,1x}", text, "Hello wonderful world", Asserts},
      {u"{0,path_ellipsis,37}", path, "/srv/data/projects/alpha/src/main.cpp"},
      {u"{0,path_ellipsis,26}", path, "/srv/data/.../src/main.cpp"},
      {u"{0,path_ellipsis,25}", path, "/srv/.../src/main.cpp"},
      {u"{0,path_ellipsis,18}", path, "/.../src/main.cpp"},
      {u"{0,path_ellipsis,10}", path, "/.../main.cpp"},
      {u"{0,path_ellipsis,3}", u"C:\\dir\\file.txt", "C:\\dir\\file.txt"},
      {u"{0,path_ellipsis,3}", u"\\a\\b\\c", "\\...\\c"},
      {u"{0,path_ellipsis,3}", 5, "", Asserts},
  });
}

TEST(MessageFormat, PadsNoFurtherThanAnyTerminalIsWide) {
  // A negative width pads; this one would ask for nearly a billion characters.
  EXPECT_EQ(FormatMessage(u"{0,ellipsis,-996540298}", u"abc").size(), 4096u);
}

TEST(MessageFormat, SurvivesGarbledPatterns) {
  const Testing::AssertionRecorder assertions;
  // Nesting this deep would exhaust the stack if each brace cost a call.
  const std::u16string unclosed(100'000, u'{');
  EXPECT_EQ(FormatMessage(unclosed, 0), unclosed);

  constexpr std::u16string_view pieces[] = {u"{",
                                            u"}",
                                            u"}",
                                            u",",
                                            u"|",
                                            u"#",
                                            u"<",
                                            u"-",
                                            u"7 ",
                                            u"\uF800",
                                            u"{0,",
                                            u"{1,",
                                            u"{2,",
                                            u"{3,",
                                            u"{4}",
                                            u"number,",
                                            u"integer,",
                                            u"choice,",
                                            u"concord,",
                                            u"size",
                                            u"date,",
                                            u"ellipsis,",
                                            u"path_ellipsis,",
                                            u"time_span"};
  // Seeded by default, so each run builds the same patterns and a failure can be repeated.
  std::minstd_rand random;
  for (int round = 0; round < 5000; ++round) {
    std::u16string pattern = u"kept";
    for (int piece = 0; piece < 8; ++piece)
      pattern += pieces[random() % std::size(pieces)];
    // What a random pattern should give is not known, only that the text before its first piece
    // must remain. The added brace gives an open placeholder a chance to close.
    EXPECT_TRUE(
        FormatMessage(pattern + u"}", NotANumber, Largest, u"/a/b c/d", LeapDay(), Common::Error())
            .starts_with(u"kept"));
  }
}

}  // namespace
}  // namespace TextFormat
