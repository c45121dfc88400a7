#include "tests/support/fake_service/echo.h"

#include <gmock/gmock.h>

#include "base/common/text_conversion.h"

namespace Fake {
namespace {

using testing::Contains;
using testing::IsSupersetOf;

// An address's password comes back as the service reads it, percent-decoded, and every text in
// each case, normal form and encoding, with '\' for '/' and as a path is read.
TEST(EchoedSpellings, GiveBackEachTextAsAServiceMayReadIt) {
  EXPECT_THAT(EchoedSpellings(u"Qz8%2Fpw+7K\u00E9"),
              IsSupersetOf({u"Qz8%2Fpw+7K\u00E9", u"Qz8/pw+7K\u00E9", u"QZ8/PW+7K\u00C9",
                            u"qz8/pw+7k\u00E9", u"Qz8/pw+7Ke\u0301", u"Qz8%2Fpw%2B7K%C3%A9",
                            u"%51%7A%38%2F%70%77%2B%37%4B%C3%A9", u"Qz8\\pw+7K\u00E9",
                            u"Qz8%252Fpw%2B7K%C3%A9"}));
  EXPECT_THAT(EchoedSpellings(u"/srv//x--pw=a/./"), Contains(u"/srv/x--pw=a"));
}

TEST(EchoedSpellings, AreGivenBackForARequestThatCarriesASecret) {
  const auto request = [](std::string name, Por::Unit value) {
    return std::vector<Por::NamedUnit>{{std::move(name), std::move(value)}};
  };
  EXPECT_TRUE(HoldsSecret(request("logon", Por::Composite{{"Password", u"x"}})));
  EXPECT_TRUE(HoldsSecret(request("encryptionPassword", u"x")));
  EXPECT_TRUE(HoldsSecret(request("uri", u"ftp://al:x@nas/v")));
  EXPECT_TRUE(HoldsSecret(request("paths", Por::Array{Por::Unit(u"/etc/x--PASWORD=y")})));
  EXPECT_FALSE(HoldsSecret(request("uri", u"ftp://al@nas/v")));
  EXPECT_FALSE(HoldsSecret(request("logon", Por::Composite{{"UserName", u"al"}})));

  // The secret first, each text once, and the call's own error last.
  const Common::Error echo = EchoRequest(
      Common::Error(0x40011, u"No vault."),
      std::vector<Por::NamedUnit>{{"name", u"v"}, {"uri", u"ftp://al:x@nas/v"}, {"again", u"v"}});
  std::vector<std::u16string> texts;
  for (Common::Error link = echo; link; link = link.GetNested())
    texts.emplace_back(link.GetText());
  EXPECT_THAT(texts, testing::ElementsAre(u"Refused 'x'.", u"Refused 'ftp://al:x@nas/v'.",
                                          u"Refused 'v'.", u"No vault."));
  EXPECT_EQ(std::u16string(echo.GetWideProperty("Spelling2")), u"'X' (X) \"X\" pass=X and");
}

// The secrets that a connection carried come back in the free texts of what the service answers on
// it, each spelling quoted; keys and names that a client holds to stay as they are, and another
// connection gets none of them.
TEST(EchoedSpellings, AreWrittenIntoTheFreeTextsOfAnAnswer) {
  Por::Unit answer = Por::Array{
      Por::Composite{{"Name", u"docs"},
                     {"ArchiveUri", u"/v#docs"},
                     {"Settings", Por::Composite{{"Name", u"docs"}, {"Description", u"Weekly"}}}},
      Por::Unit(Por::Composite{{"Name", u"Backing up"},
                               {"Progress", Por::Composite{{"Message", u""}}},
                               {"Question", Por::Composite{{"Text", u"Go on?"}}}})
          .AddTrait("Is", u"Tol::History::Plain::Activity")};
  EchoMemory memory;
  EXPECT_TRUE(memory.Carry(2, {}).empty());
  const std::vector<std::u16string> carried = memory.Carry(1, {u"x", u""});
  EXPECT_THAT(memory.Carry(1, {u"y", u"x"}), testing::ElementsAre(u"x", u"y"));
  EXPECT_TRUE(memory.Carry(2, {}).empty());
  ASSERT_TRUE(EchoInFreeText(answer, carried));

  const std::u16string echo =
      u"'x' (x) \"x\" pass=x and 'X' (X) \"X\" pass=X and '%78' (%78) \"%78\" pass=%78 and";
  const Por::Array& rows = answer.As<Por::Array>();
  EXPECT_EQ(rows[0].GetOr<std::u16string>("Name"), u"docs");
  EXPECT_EQ(rows[0].GetOr<std::u16string>("ArchiveUri"), u"/v#docs");
  EXPECT_EQ(rows[0].GetOr<std::u16string>("Settings.Name"), u"docs");
  EXPECT_EQ(rows[0].GetOr<std::u16string>("Settings.Description"), u"Weekly " + echo);
  EXPECT_EQ(rows[1].GetOr<std::u16string>("Name"), u"Backing up " + echo);
  EXPECT_EQ(rows[1].GetOr<std::u16string>("Progress.Message"), echo);
  EXPECT_EQ(rows[1].GetOr<std::u16string>("Question.Text"), u"Go on? " + echo);
  EXPECT_FALSE(EchoInFreeText(answer, {}));
}

}  // namespace
}  // namespace Fake
