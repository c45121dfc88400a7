#include "base/common/shown_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/common/error_bytes.h"
#include "base/common/error_text.h"
#include "base/common/text_conversion.h"

namespace Common {
namespace {

using testing::AllOf;
using testing::HasSubstr;

// What a line keeps back is kept back of every text shown by it, where it stands as a word: never
// inside another, as a user name "al" is not inside "localhost".
TEST(ShownText, KeepsBackWhatTheLineKeepsBackWhereItStandsAsAWord) {
  const ShownLine line({u"al", u"", u"pw", u"/x--pasword"}, {});
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"The path 'pw' of parameter 'include' is not absolute.",
       u"The path '*' of parameter 'include' is not absolute."},
      {u"Failed to connect to 'localhost' as al: pw, pw2, apw.",
       u"Failed to connect to 'localhost' as *: *, pw2, apw."},
      {u"No file /x--pasword/pw or /x--pasword2.", u"No file */* or /x--pasword2."},
      {u"Cannot reach ftp://al:hunter2@nas.", u"Cannot reach ftp://*:*@nas."},
      {u"pw", u"*"},
      // Any mark or blank of any script ends a word; a letter, digit or combining mark of any
      // script runs it on, also one beyond the first 65,536.
      {u"\u2039pw\u203A \u300Cpw\u300D (pw) \u3000pw\u00A0 \U0001F511pw\u2026",
       u"\u2039*\u203A \u300C*\u300D (*) \u3000*\u00A0 \U0001F511*\u2026"},
      {u"\u00E9pw pw\u0436 pw\u0301 \u0661pw \U0001D400pw pw_",
       u"\u00E9pw pw\u0436 pw\u0301 \u0661pw \U0001D400pw pw_"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(line.ShowText(text), shown);
  EXPECT_TRUE(FormatErrorText(Error(1, u"No archive 'pw'.").SetSent(), line)
                  .starts_with(u"Error 0x1: No archive '*'."));

  EXPECT_EQ(ShownLine().ShowText(u"The path 'pw' is not absolute."),
            u"The path 'pw' is not absolute.");
}

// The line's own secrets are kept back of errors and notices alone, where a mark that is neither a
// blank nor part of a word sets one off on both sides, also where a blank in one ends the address
// that quotes it: a word of prose spelt as one is a word, and a line of output that names one is
// data.
TEST(ShownText, KeepsBackTheLinesSecretsWhereAnErrorSetsThemOff) {
  const ShownLine line({}, {u"s3 cr3t", u"pw", u"wrong"});
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"No vault ftp://al:s3 cr3t@nas/x, 'pw', \u201Cpw\u201D or pw2.",
       u"No vault ftp://al:*@nas/x, '*', \u201C*\u201D or pw2."},
      {u"The password is wrong: 'al,wrong'.", u"The password is wrong: 'al,*'."},
      {u"\u2039pw\u203A \u300Cpw\u300D (pw) [pw] <pw> /pw/ \U0001F511pw\u2026",
       u"\u2039*\u203A \u300C*\u300D (*) [*] <*> /*/ \U0001F511*\u2026"},
      // A blank of any kind before or after, or a letter, digit or combining mark of any script.
      {u"is pw. (pw ) \u00A0pw) \u3000pw) (\u00E9pw) (pw\u0301) (pw\u0661) (\U0001D400pw)",
       u"is pw. (pw ) \u00A0pw) \u3000pw) (\u00E9pw) (pw\u0301) (pw\u0661) (\U0001D400pw)"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(line.ShowMessage(text), shown);
  EXPECT_TRUE(FormatErrorText(Error(1, u"Logon 'al:s3 cr3t' refused.").SetSent(), line)
                  .starts_with(u"Error 0x1: Logon 'al:*' refused."));
  EXPECT_EQ(line.ShowText(u"pw\tfile"), u"pw\tfile");
  EXPECT_EQ(ShownLine().ShowMessage(u"No archive 'pw'."), u"No archive 'pw'.");
}

// A service may give a text back in another spelling than the line's: in another letter case, in
// another normal form, percent-encoded or decoded, with '\\' for '/'. Each is found where the text
// as typed would be, and none inside a longer word, whatever spelling that word has.
TEST(ShownText, FindsWhatItKeepsBackInEverySpellingThatAServiceMayGive) {
  const ShownLine line({u"ack", u"al", u"/b", u"pw/sub", u"cafe"},
                       {u"Qz8%2Fpw+7Kv", u"caf\u00E9\u00DF", u"h\u00FCnter", u"d\u0131ot"});
  const std::pair<std::u16string_view, std::u16string_view> texts[] = {
      {u"list backups --credentials --loc=/srv/backups",
       u"list backups --credentials --loc=/srv/backups"},
      {u"No file 'C:\\x\\PW\\SUB' or pw%2Fsub, ACK; the caf\u00E9.",
       u"No file 'C:\\x\\*' or *, *; the caf\u00E9."},
      {u"%41L and %2Fb%2F, not %2Fbackups", u"* and *%2F, not %2Fbackups"},
  };
  for (const auto& [text, shown] : texts)
    EXPECT_EQ(line.ShowText(text), shown) << Utf16ToUtf8(text);
  const std::pair<std::u16string_view, std::u16string_view> messages[] = {
      // An address's password as the service reads it, percent-decoded, and again encoded.
      {u"Logon refused: 'Qz8/pw+7Kv' (QZ8/PW+7KV) \"qz8%2fpw%2B7kv\" pass=Qz8\\pw+7Kv here.",
       u"Logon refused: '*' (*) \"*\" pass=* here."},
      // As typed, encoded once more, as by a service that encodes the address that it was sent.
      {u"No 'ftp://u:Qz8%252Fpw+7Kv@h/x' nor %27Qz8%252Fpw%2B7Kv%27.",
       u"No 'ftp://u:*@h/x' nor %27*%27."},
      // Composed and decomposed, in either case, the sharp s as its folding "ss".
      {u"'CAF\u00C9SS', (cafe\u0301\u00DF), [CAFE\u0301SS], 'H\u0055\u0308NTER'",
       u"'*', (*), [*], '*'"},
      // A dotless 'ı' that upper case writes as 'I'.
      {u"'DIOT' (d\u0131ot)", u"'*' (*)"},
      // Not a letter more nor a mark that combines: "café" is no "cafe", "hünterx" no "hünter".
      {u"'h\u00FCnterx' 'cafe\u0301\u0301\u00DF' is Qz8/pw+7Kv.",
       u"'h\u00FCnterx' 'cafe\u0301\u0301\u00DF' is Qz8/pw+7Kv."},
  };
  for (const auto& [text, shown] : messages)
    EXPECT_EQ(line.ShowMessage(text), shown) << Utf16ToUtf8(text);
}

// What a run gives back of its outcome is shown by its line in every text and text property of the
// chain, so that whoever prints it later, with no line or another's, shows what its line shows,
// and keeps nothing back of it by another line: the line of a batch around a command does not
// mask the command's error. Its codes, places and other properties stay.
TEST(ShownText, AnErrorLeavesItsRunAsItsLineShowsIt) {
  const ShownLine line({u"kept"}, {u"s3 cr3t"});
  Error cause(0x40011, u"No vault 'ftp://al:s3 cr3t@nas/kept'.");
  cause.SetSent();
  cause.SetProperty("Path", u"/srv/kept").SetProperty("Uri", std::string("(s3 cr3t)"));
  cause.SetProperty("Code", std::uint64_t{7});
  Error outcome(0x1A3, u"The command failed.");
  outcome.SetNested(cause);

  const Error shown = ShowError(outcome, line);
  EXPECT_EQ(FormatErrorText(shown, {}), FormatErrorText(outcome, line));
  EXPECT_EQ(shown.GetCode(), 0x1A3u);
  EXPECT_EQ(shown.GetLocation().Line, outcome.GetLocation().Line);
  const Error shownCause = shown.GetNested();
  EXPECT_EQ(shownCause.GetText(), u"No vault 'ftp://al:*@nas/*'.");
  EXPECT_EQ(std::u16string(shownCause.GetWideProperty("Path")), u"/srv/*");
  EXPECT_EQ(std::string(shownCause.GetNarrowProperty("Uri")), "(*)");
  EXPECT_EQ(shownCause.GetNumberProperty("Code"), 7u);
  EXPECT_EQ(shownCause.GetProperties().size(), cause.GetProperties().size());
  EXPECT_EQ(shownCause.GetNarrowProperty("$module"),
            std::string_view(cause.GetNarrowProperty("$module")));

  // Another line, around it, neither masks it again nor the cause that it was shown with; but the
  // error that it makes of it is its own.
  const ShownLine around({u"docs"}, {u"vault"});
  const Error inner = ShowError(Error(0x40011, u"No archive 'docs' in 'vault'.").SetSent(), line);
  EXPECT_EQ(FormatErrorText(inner, around), FormatErrorText(inner, {}));
  EXPECT_THAT(Utf16ToUtf8(FormatErrorText(inner, around)),
              HasSubstr("No archive 'docs' in 'vault'"));
  const Error wrapped = Error(0x1A3, u"In 'vault': failed.").SetSent().SetNested(inner);
  EXPECT_THAT(Utf16ToUtf8(FormatErrorText(wrapped, around)),
              AllOf(HasSubstr("In '*': failed."), HasSubstr("No archive 'docs' in 'vault'")));
  const Error shownWrapped = ShowError(wrapped, around);
  EXPECT_EQ(shownWrapped.GetText(), u"In '*': failed.");
  EXPECT_EQ(shownWrapped.GetNested().GetText(), u"No archive 'docs' in 'vault'.");
  EXPECT_FALSE(ShowError(Error(), line));
}

// Only what a service sent is searched: a link that this program raised quotes each value as the
// line shows it already, and is shown as written, though a value of it is spelt as what the line
// keeps back; the same text read from a reply is masked, also nested under an error of our own,
// and stays a reply's once shown.
TEST(ShownText, SearchesOnlyTheLinksThatAServiceSent) {
  const ShownLine line({u"docs"}, {u"s3 cr3t"});
  const Error own(0x1A3, u"No archive 'docs' for 's3 cr3t'.");
  EXPECT_FALSE(own.IsSent());
  const Error sent = DeserializeError(SerializeError(own));
  EXPECT_TRUE(sent.IsSent());

  EXPECT_THAT(Utf16ToUtf8(FormatErrorText(own, line)),
              HasSubstr("No archive 'docs' for 's3 cr3t'."));
  EXPECT_THAT(Utf16ToUtf8(FormatErrorText(sent, line)), HasSubstr("No archive '*' for '*'."));

  const Error chain = Error(0x1A4, u"Cannot list 'docs'.").SetNested(sent);
  const std::string text = Utf16ToUtf8(FormatErrorText(chain, line));
  EXPECT_THAT(text, AllOf(HasSubstr("Cannot list 'docs'."), HasSubstr("No archive '*' for '*'.")));
  EXPECT_THAT(Utf16ToUtf8(FormatWarningText(chain, line)), HasSubstr("Cannot list 'docs'."));

  const Error shown = ShowError(chain, line);
  EXPECT_EQ(FormatErrorText(shown, {}), FormatErrorText(chain, line));
  EXPECT_FALSE(shown.IsSent());
  EXPECT_TRUE(shown.GetNested().IsSent());
  EXPECT_EQ(shown.GetNested().GetText(), u"No archive '*' for '*'.");
  // A link of our own over a cause that shows as it is stays the link that it was.
  EXPECT_EQ(ShowError(own, line).GetText(), own.GetText());
}

}  // namespace
}  // namespace Common
