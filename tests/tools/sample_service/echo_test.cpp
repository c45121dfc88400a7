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

}  // namespace
}  // namespace Fake
