#include "framework/utils/argument_text.h"
#include "framework/utils/console_text.h"
#include "framework/utils/string_utils.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"

namespace CommandLine {
namespace {

using namespace Utils;
using Texts = std::vector<std::u16string>;

TEST(StringUtils, KnowsOnlyTheLettersAndDigitsOfAscii) {
  EXPECT_TRUE(StartsWithLetter(u"Z9") && IsIdentifier(u"A1_b") && IsAllDigits(u"09"));
  EXPECT_TRUE(EndsWithDigit(u"backup2"));
  for (const auto text : {u"", u"_a", u"7", u"é", u"@", u"["})
    EXPECT_FALSE(StartsWithLetter(text));
  for (const auto text : {u"", u"a-b", u"aé", u"\u0661"})
    EXPECT_FALSE(IsIdentifier(text) || IsAllDigits(text) || EndsWithDigit(text));

  EXPECT_EQ(ToLower(u"AZ[É"), u"az[É");
  EXPECT_TRUE(EqualsIgnoreCaseUtf8(u"QUIT", "quit"));
  EXPECT_FALSE(EqualsIgnoreCase(u"quit ", u"quit"));
  EXPECT_TRUE(ContainsIgnoreCaseUtf8("word", u"PassWord") && ContainsIgnoreCase(u"", u""));
  EXPECT_FALSE(ContainsIgnoreCase(u"PassWord", u"word"));
}

TEST(StringUtils, JoinsWithoutALeadingComma) {
  EXPECT_EQ(Join(Texts{u"a", u"", u"c"}), u"a, , c");
  EXPECT_EQ(Join(Texts{u"", u"b"}), u"b");
  EXPECT_EQ(Join(Texts{u"b"}, u"a"), u"a, b");
}

TEST(WrittenValues, BlanksAndWhatShowsNothingAreNoValue) {
  for (const char16_t* blank : {u"", u" ", u"\t \u00A0", u"\u3000\u2009\n", u"\u200B", u"\uFEFF"})
    EXPECT_TRUE(IsBlank(blank));
  for (const char16_t* text : {u" a ", u"\u200Ba", u"_"})
    EXPECT_FALSE(IsBlank(text));
}

TEST(ArgumentText, SplitsALineAtBlanksOutsideQuotesAndLeavesTheQuotesToTheValue) {
  const std::pair<const char16_t*, Texts> cases[] = {
      // A line of blanks is as empty as an empty line, whatever blanks it holds.
      {u"   ", {}},
      {u"\t \t", {}},
      {u"\r", {}},
      {u"\u200B", {}},
      {u"\uFEFF ", {}},
      {u" a  b\tc ", {u"a", u"b\tc"}},
      {uR"(--path="a  b" c)", {uR"(--path="a  b")", u"c"}},
      {uR"(a=\"b c\")", {uR"(a=\"b)", uR"(c\")"}},
      {uR"(\\" "" C:\dir)", {uR"(\\")", uR"("")", uR"(C:\dir)"}},
      // An option's name reads as written; a quote left open before its '=' opens its value.
      {uR"("--e=a,b" "--f" --"g"=x)", {uR"(--e="a,b")", u"--f", u"--g=x"}},
      // A variable is not read here: what it holds cannot part the line.
      {u"--a=%V% %W%", {u"--a=%V%", u"%W%"}},
  };
  for (const auto& [line, arguments] : cases)
    EXPECT_EQ(SplitArguments(line), arguments) << Common::Utf16ToUtf8(line);

  // What would be dropped, or would cut the line, is refused, saying where.
  const std::pair<std::u16string_view, const char*> refused[] = {
      {uR"(--password=pa"ss)", "The double quote at character 14 of the line is never closed."},
      {uR"(a "b\" c)", "The double quote at character 3 of the line is never closed."},
      {std::u16string_view(u"--a=x\0y", 7), "The line holds a NUL character at character 6."},
  };
  for (const auto& [line, text] : refused) {
    const Common::Error error = Testing::ErrorOf([line = line] { SplitArguments(line); });
    EXPECT_EQ(error.GetCode(), 0x1510001u);
    EXPECT_EQ(Common::Utf16ToUtf8(error.GetText()), text);
  }
}

TEST(ArgumentText, ReadsAValueOnceAsATextAndAsMembers) {
  using enum ArgumentForm;
  const struct {
    ArgumentForm Form;
    const char16_t* Written;
    WrittenValue Read;
  } cases[] = {
      {CommandLine, u"", {u"", {}}},
      {CommandLine, u"a,,b", {u"a,,b", {u"a", u"", u"b"}}},
      {CommandLine, u",b", {u",b", {u"", u"b"}}},
      {CommandLine, u"b,", {u"b,", {u"b", u""}}},
      {CommandLine, u"=pw", {u"=pw", {u"=pw"}}},
      {CommandLine, uR"("pa,ss",encrypted)", {uR"("pa,ss",encrypted)", {u"pa,ss", u"encrypted"}}},
      {CommandLine, uR"("/srv/a,b")", {u"/srv/a,b", {u"/srv/a,b"}}},
      // Only quotes around a whole member, or the whole text, are the command line's.
      {CommandLine, uR"("a,b"c)", {uR"("a,b"c)", {uR"("a)", uR"(b"c)"}}},
      {CommandLine, uR"(pa"ss)", {uR"(pa"ss)", {uR"(pa"ss)"}}},
      // In a line a quoted part keeps its commas wherever it stands.
      {Line, uR"("pa,ss",encrypted)", {u"pa,ss,encrypted", {u"pa,ss", u"encrypted"}}},
      {Line, uR"(x"a,b",c)", {u"xa,b,c", {u"xa,b", u"c"}}},
      {Line, uR"(a\"b,c)", {uR"(a"b,c)", {uR"(a"b)", u"c"}}},
      {Line, uR"("")", {u"", {u""}}},
      {Line, u"a,,b", {u"a,,b", {u"a", u"", u"b"}}},
  };
  for (const auto& [form, written, read] : cases)
    EXPECT_EQ(ReadWrittenValue(written, form), read) << Common::Utf16ToUtf8(written);
}

TEST(ArgumentText, ExpandsAVariableInsideTheValueWhereItStands) {
  const Testing::ScopedVariable quote("Q", "Sec\"ret"), blank("B", "/srv/out dir"),
      list("L", "x,y"), quoted("P", "\"a,b\"");
  const struct {
    ArgumentForm Form;
    const char16_t* Written;
    WrittenValue Read;
  } cases[] = {
      // What the variable holds is text: no quote, comma or blank of it parts anything.
      {ArgumentForm::Line, u"%Q%", {uR"(Sec"ret)", {uR"(Sec"ret)"}}},
      {ArgumentForm::Line, uR"("%Q%")", {uR"(Sec"ret)", {uR"(Sec"ret)"}}},
      {ArgumentForm::Line, u"%B%", {u"/srv/out dir", {u"/srv/out dir"}}},
      {ArgumentForm::Line, u"%L%,z", {u"x,y,z", {u"x,y", u"z"}}},
      {ArgumentForm::Document, u"%P%", {uR"("a,b")", {uR"("a,b")"}}},
      {ArgumentForm::Document, u"%L%,\\%L\\%", {u"x,y,%L%", {u"x,y", u"%L%"}}},
      // The shell's variables are the shell's.
      {ArgumentForm::CommandLine, u"%Q%", {u"%Q%", {u"%Q%"}}},
  };
  for (const auto& [form, written, read] : cases)
    EXPECT_EQ(ReadWrittenValue(written, form), read) << Common::Utf16ToUtf8(written);
}

TEST(ArgumentText, ExpandsVariablesOnce) {
  const Testing::ScopedVariable a("A", "x"), b("B", "y z"), empty("E", ""), unset("U", {});
  const Testing::ScopedVariable self("SELF", "%SELF%%");
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"%A%/data", u"x/data"}, {u"%A%%B%", u"xy z"},     {u"%U%A%E%%A%", u"%U%A%E%x"},
      {u"100%", u"100%"},       {u"%%A%", u"%x"},         {uR"(\%A\%%A%)", u"%A%x"},
      {uR"(%A\%%A%)", u"%A%x"}, {uR"(\%A%B%)", u"%Ay z"}, {u"%%%%%%%%SELF%", u"%%%%%%%%SELF%%"},
  };
  for (const auto& [text, expanded] : cases)
    EXPECT_EQ(ExpandEnvironmentVariables(text), expanded) << Common::Utf16ToUtf8(text);

  // A value that ends in a backslash escapes nothing after it.
  const Testing::ScopedVariable slash("S", "C:\\");
  EXPECT_EQ(ExpandEnvironmentVariables(u"%S%%A%"), u"C:\\x");
}

// A place in a text as read lies as far into a part as typed, and after the reference that gives
// it, so that the text as typed up to there shows no more of what it reads as.
TEST(ArgumentText, FindsAPlaceAsReadInTheTextAsTyped) {
  const Testing::ScopedVariable a("A", "x"), b("B", "y z"), unset("U", {});
  const std::tuple<const char16_t*, std::size_t, std::size_t> cases[] = {
      {u"%A%/data", 0, 3}, {u"%A%/data", 1, 3}, {u"%A%/data", 3, 5}, {u"ab%B%cd", 1, 1},
      {u"ab%B%cd", 2, 5},  {u"ab%B%cd", 4, 5},  {u"ab%B%cd", 6, 6},  {u"%U%-%A%", 1, 3},
      {u"%U%-%A%", 3, 3},  {u"%U%-%A%", 4, 7},  {u"100%", 3, 3},     {uR"(\%A\%%A%)", 3, 8},
      {u"x%A%y%B%", 4, 8},
  };
  for (const auto& [typed, read, place] : cases)
    EXPECT_EQ(FindTypedPlace(typed, read, ArgumentForm::Document), place)
        << Common::Utf16ToUtf8(typed) << " " << read;
  // A line's quotes go first: the place lies after the last unit read up to there, as typed.
  const std::tuple<const char16_t*, std::size_t, std::size_t> lineCases[] = {
      {u"x-\"-\"password.pw", 11, 13},
      {u"x--password\"pw\"", 11, 11},
      {uR"(a\"b)", 2, 3},
      {u"\"%A%\"/data", 1, 4},
      {u"\"\"ab", 0, 0},
  };
  for (const auto& [typed, read, place] : lineCases)
    EXPECT_EQ(FindTypedPlace(typed, read, ArgumentForm::Line), place)
        << Common::Utf16ToUtf8(typed) << " " << read;
}

TEST(ArgumentText, ExpandsALineOfManyReferences) {
  const Testing::ScopedVariable a("A", "x");
  std::u16string line, expanded;
  for (int i = 0; i < 100'000; ++i) {
    line += uR"(%A%\%A\%)";
    expanded += u"x%A%";
  }
  EXPECT_TRUE(ExpandEnvironmentVariables(line) == expanded);
}

TEST(ConsoleText, CallsPlainOnlyWhatStaysAsItIs) {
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

  EXPECT_TRUE(printed.starts_with("Tür\uFFFD[2J")) << printed;
  EXPECT_NE(printed.find("cause"), printed.npos);
  EXPECT_TRUE(printed.ends_with('\n'));
}

}  // namespace
}  // namespace CommandLine
