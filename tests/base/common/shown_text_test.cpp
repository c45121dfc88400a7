#include "base/common/shown_text.h"

#include <gtest/gtest.h>

#include "base/common/error_text.h"

namespace Common {
namespace {

// What the line being run keeps back is kept back of every text shown, where it stands as a word:
// never inside another, as a user name "al" is not inside "localhost".
TEST(ShownText, KeepsBackWhatTheLineKeepsBackWhereItStandsAsAWord) {
  SetKeptBackTexts({u"al", u"", u"pw", u"/x--pasword"});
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
    EXPECT_EQ(MaskShownText(text), shown);
  EXPECT_TRUE(
      FormatErrorText(Error(1, u"No archive 'pw'.")).starts_with(u"Error 0x1: No archive '*'."));

  SetKeptBackTexts({});
  EXPECT_EQ(MaskShownText(u"The path 'pw' is not absolute."), u"The path 'pw' is not absolute.");
}

// The line's own secrets are kept back of errors and notices alone, where a mark that is neither a
// blank nor part of a word sets one off on both sides, also where a blank in one ends the address
// that quotes it: a word of prose spelt as one is a word, and a line of output that names one is
// data.
TEST(ShownText, KeepsBackTheLinesSecretsWhereAnErrorSetsThemOff) {
  SetLineSecrets({u"s3 cr3t", u"pw", u"wrong"});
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
    EXPECT_EQ(MaskShownMessage(text), shown);
  EXPECT_TRUE(FormatErrorText(Error(1, u"Logon 'al:s3 cr3t' refused."))
                  .starts_with(u"Error 0x1: Logon 'al:*' refused."));
  EXPECT_EQ(MaskShownText(u"pw\tfile"), u"pw\tfile");
  SetLineSecrets({});
  EXPECT_EQ(MaskShownMessage(u"No archive 'pw'."), u"No archive 'pw'.");
}

}  // namespace
}  // namespace Common
