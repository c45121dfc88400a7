/*
 * Checks the text helpers of a command line: character tests, case folding, joining, splitting
 * into arguments, expanding environment variables and making text fit for a terminal. Most tests
 * walk a table of inputs and expected results. SplitArgumentLine ties two of the helpers together,
 * expanding first and splitting afterwards.
 */
#include "enterprise/command_support/utils/argument_text.h"
#include "enterprise/command_support/utils/console_text.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"

namespace CommandLine {
namespace {

using namespace Utils;
using Texts = std::vector<std::u16string>;

TEST(StringUtils, KnowsOnlyTheLettersAndDigitsOfAscii) {
  EXPECT_TRUE(StartsWithLetter(u"Z9") && IsIdentifier(u"A1_b") && IsAllDigits(u"09"));
  EXPECT_TRUE(EndsWithDigit(u"backup2"));
  // In ASCII, @ comes just before A and [ just after Z, so a range that is one too wide fails
  // here.
  for (const auto text : {u"", u"_a", u"7", u"é", u"@", u"["})
    EXPECT_FALSE(StartsWithLetter(text));
  // U+0661 is a digit in Unicode, but not one of 0 to 9.
  for (const auto text : {u"", u"a-b", u"aé", u"\u0661"})
    EXPECT_FALSE(IsIdentifier(text) || IsAllDigits(text) || EndsWithDigit(text));

  EXPECT_EQ(ToLower(u"AZ[É"), u"az[É");
  EXPECT_TRUE(EqualsIgnoreCaseUtf8(u"QUIT", "quit"));
  EXPECT_FALSE(EqualsIgnoreCase(u"quit ", u"quit"));
  EXPECT_TRUE(ContainsIgnoreCaseUtf8("word", u"PassWord") && ContainsIgnoreCase(u"", u""));
  // The text sought comes first: "word" is found in "PassWord", but not the other way round.
  EXPECT_FALSE(ContainsIgnoreCase(u"PassWord", u"word"));
}

TEST(StringUtils, JoinsWithoutALeadingComma) {
  EXPECT_EQ(Join(Texts{u"a", u"", u"c"}), u"a, , c");
  // The separator depends on whether there is text so far, not on the position: an empty first
  // item leaves no comma, while an empty one in the middle keeps both of its commas.
  EXPECT_EQ(Join(Texts{u"", u"b"}), u"b");
  EXPECT_EQ(Join(Texts{u"b"}, u"a"), u"a, b");
}

TEST(ArgumentText, SplitsAtBlanksOutsideQuotes) {
  // Only spaces separate; a tab stays in its argument. A backslash counts only directly before a
  // quote, which it makes an ordinary character, so C:\dir keeps its own and \\" gives \". A quote
  // left open runs to the end of the line, with its blanks.
  const std::pair<const char16_t*, Texts> cases[] = {
      {u"   ", {}},
      {u" a  b\tc ", {u"a", u"b\tc"}},
      {uR"(--path="a  b" c)", {u"--path=a  b", u"c"}},
      {uR"(a=\"b c\")", {u"a=\"b", u"c\""}},
      {uR"(\\" "" C:\dir)", {u"\\\"", u"", u"C:\\dir"}},
      {uR"(a "b  c )", {u"a", u"b  c "}},
      // Quotes that keep a comma in a member of a list stay, for the option's reader.
      {uR"(--password="pa,ss" --c="x,y",encrypted "a,b" --d=e,"f,g")",
       {uR"(--password="pa,ss")", uR"(--c="x,y",encrypted)", uR"("a,b")", uR"(--d=e,"f,g")"}},
      // Not those around a whole argument, a member without a comma, or part of a member.
      {uR"("--e=a,b" --f="a b" --g=x"a,b" --h="a,b"c --i="a\",b")",
       {u"--e=a,b", u"--f=a b", u"--g=xa,b", u"--h=a,bc", uR"(--i=a",b)"}},
  };
  for (const auto& [line, arguments] : cases)
    EXPECT_EQ(SplitArguments(line), arguments) << Common::Utf16ToUtf8(line);

  // The second quote is escaped and closes nothing, so the first is still open; below, the only
  // quote is escaped and opens nothing.
  EXPECT_TRUE(HasOpenQuote(uR"("a\")"));
  EXPECT_FALSE(HasOpenQuote(uR"(a\")"));
}

TEST(ArgumentText, ExpandsVariablesOnce) {
  const Testing::ScopedVariable a("A", "x"), b("B", "y z"), empty("E", ""), unset("U", {});
  const Testing::ScopedVariable self("SELF", "%SELF%%");
  // A variable that is unset or empty leaves its reference as written, both percent signs
  // included, so the A in %U%A%E% is plain text. An escaped percent sign loses its backslash and
  // neither opens nor closes a reference. The value of SELF contains %SELF% again, which stays
  // because inserted text is not expanded a second time.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"%A%/data", u"x/data"}, {u"%A%%B%", u"xy z"},     {u"%U%A%E%%A%", u"%U%A%E%x"},
      {u"100%", u"100%"},       {u"%%A%", u"%x"},         {uR"(\%A\%%A%)", u"%A%x"},
      {uR"(%A\%%A%)", u"%A%x"}, {uR"(\%A%B%)", u"%Ay z"}, {u"%%%%%%%%SELF%", u"%%%%%%%%SELF%%"},
  };
  for (const auto& [text, expanded] : cases)
    EXPECT_EQ(ExpandEnvironmentVariables(text), expanded) << Common::Utf16ToUtf8(text);

  // Expansion comes before splitting, so the blank in the value of B divides the first reference,
  // while the quotes hold the second together.
  EXPECT_EQ(SplitArgumentLine(uR"(%B% "%B%")"), (Texts{u"y", u"z", u"y z"}));
}

TEST(ArgumentText, ExpandsALineOfManyReferences) {
  const Testing::ScopedVariable a("A", "x");
  std::u16string line, expanded;
  // Eight characters shrink to four in each round. An expansion that moved the rest of the line
  // for each reference would take quadratic time over these 800,000 characters.
  for (int i = 0; i < 100'000; ++i) {
    line += uR"(%A%\%A\%)";
    expanded += u"x%A%";
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing both huge texts.
  EXPECT_TRUE(ExpandEnvironmentVariables(line) == expanded);
}

TEST(ConsoleText, CallsPlainOnlyWhatStaysAsItIs) {
  // A plain text is one that is printed unchanged, but the reverse does not hold: ü and the emoji
  // stay as they are without being plain. The last row gives its length because the text would
  // otherwise end at the zero.
  const std::tuple<std::u16string_view, bool, std::u16string_view> cases[] = {
      {u"", true, u""},
      {u" !az~\t\n", true, u" !az~\t\n"},
      {u"a\r\nb", false, u"a\nb"},
      {u"\x7F\x1B[2J", false, u"\uFFFD\uFFFD[2J"},
      {u"T\u00FCr \U0001F600", false, u"T\u00FCr \U0001F600"},
      {std::u16string_view(u"a\0b", 3), false, u"a\uFFFDb"},
  };
  for (const auto& [text, plain, printable] : cases) {
    EXPECT_EQ(IsPlainText(text), plain) << Common::Utf16ToUtf8(printable);
    EXPECT_EQ(MakePrintable(text), printable) << Common::Utf16ToUtf8(printable);
  }
}

TEST(ConsoleText, PrintsAnErrorChainWithoutTerminalControls) {
  testing::internal::CaptureStderr();
  PrintErrorToStderr(Common::Error(1, u"Tür\x1B[2J").SetNested(Common::Error(2, u"cause")));
  const std::string printed = testing::internal::GetCapturedStderr();

  // The escape character has become U+FFFD, so the rest of the sequence is harmless text to a
  // terminal.
  EXPECT_TRUE(printed.starts_with("Tür\uFFFD[2J")) << printed;
  EXPECT_NE(printed.find("cause"), printed.npos);
  EXPECT_TRUE(printed.ends_with('\n'));
}

}  // namespace
}  // namespace CommandLine
