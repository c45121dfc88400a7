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
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(MaskShownText(text), shown);
  EXPECT_TRUE(
      FormatErrorText(Error(1, u"No archive 'pw'.")).starts_with(u"Error 0x1: No archive '*'."));

  SetKeptBackTexts({});
  EXPECT_EQ(MaskShownText(u"The path 'pw' is not absolute."), u"The path 'pw' is not absolute.");
}

}  // namespace
}  // namespace Common
