#include "definitions/types/credentials/logon.h"

#include <gmock/gmock.h>

#include "definitions/types/credentials/secret_value_hook.h"
#include "tests/support/definitions/packet_text.h"
#include "tests/support/errors.h"

namespace AccessManagement {
namespace {

constexpr Schema::ExternType LogonType{Schema::Of<Logon>, "Logon", 1, {}};

TEST(Logon, IsReadWholeOrNotAtAllAndShownToTheHook) {
  std::vector<std::u16string> seen;
  const Serialization::SecretValueHook hook(
      [&](const Common::Credentials& value) { seen.push_back(value.Password); });
  Logon logon{u"admin", u"old"};

  EXPECT_ERROR(0x9C0002, Testing::ReadElements(LogonType, "<UserName>guest</UserName>", &logon));
  EXPECT_EQ(Testing::WriteElements(LogonType, &logon),
            "<UserName>admin</UserName><Password>old</Password>");
  Testing::ReadElements(LogonType, "<UserName>guest</UserName><Password>new</Password>", &logon);

  EXPECT_EQ(logon, (Logon{u"guest", u"new"}));
  EXPECT_THAT(seen, testing::ElementsAre(u"old", u"new"));
}

}  // namespace
}  // namespace AccessManagement
