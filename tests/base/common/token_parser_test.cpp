#include "base/common/token_parser.h"

#include <gmock/gmock.h>

#include "base/common/token_replacer.h"
#include "tests/support/errors.h"

namespace Core {
namespace {

/// "^", then each stretch in brackets and each token bare, then "$".
std::u16string Pieces(std::u16string_view text, const TokenSet& tokens) {
  struct : TokenAnalyzer {
    void Begin() override { Log += u'^'; }
    void OnText(std::u16string_view piece) override { Log.append(u"[").append(piece).append(u"]"); }
    void OnToken(std::u16string_view token) override { Log += token; }
    void End() override { Log += u'$'; }
    std::u16string Log;
  } recorder;
  AnalyzeTokens(text, tokens, recorder);
  return recorder.Log;
}

TEST(TokenParser, ReportsTheLongestTokenBetweenTwoStretches) {
  EXPECT_EQ(Pieces(u",a,,,b,", {{u",", u",,"}}), u"^[],[a],,[],[b],[]$");
  EXPECT_EQ(Pieces(u"", {{u","}}), u"^$");
  EXPECT_EQ(Pieces(u"", {}), u"^[]$");
  EXPECT_THAT(SplitByDelimiter(u"a::b::", u"::"), testing::ElementsAre(u"a", u"b", u""));
}

TEST(TokenParser, AnEscapeHidesOnlyATokenRightAfterIt) {
  const TokenSet tokens{{u","}, u"~"};
  EXPECT_EQ(Pieces(u"a~,b", tokens), u"^[a~,b]$");
  EXPECT_EQ(Pieces(u"a~~,b", tokens), u"^[a~~],[b]$");
  EXPECT_EQ(Pieces(u"a~x,b~", tokens), u"^[a~x],[b~]$");
  EXPECT_EQ(Pieces(u"~,,", tokens), u"^[~,],[]$");
}

TEST(TokenReplacer, NeverRescansAValue) {
  EXPECT_EQ(TokenReplacer::Replace(u"a/b//c", u"/", u"//"), u"a//b////c");
  EXPECT_ERROR(0xE60001, TokenReplacer::Replace(u"", u"", u"x"));

  TokenReplacer replacer;
  replacer.AddToken(u"a", u"x");
  replacer.AddToken(u"a", u"b");
  replacer.AddToken(u"b", u"a");
  AnalyzeTokens(u"earlier", replacer.MakeTokenSet(), replacer);
  AnalyzeTokens(u"ab-", {{u"a", u"b", u"-"}}, replacer);
  EXPECT_EQ(replacer.GetResult(), u"ba-");
}

}  // namespace
}  // namespace Core
