#include "data/strings/obscurer.h"

#include <gmock/gmock.h>

#include "data/strings/obscurer_settings.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Serialization {
namespace {

using testing::HasSubstr;
using Testing::ScopedVariable;

// The enciphered values were made with another implementation of the cipher.
constexpr char16_t Secret[] = u"s3cret é";
constexpr char16_t ObscuredSecret[] = u"cqzmownK6b+3hv7EyLdnD+2Hs1D6j3NSuiKdTsfjQHEmD7aB0v0=";
constexpr char16_t WithOtherMarker[] = u"cqyVow7Kmb+NXuOPwYZ5x4jYwflLtkQItbMFyhdbA6s9RAFjObI=";

class ObscurerTest : public testing::Test {
protected:
  Testing::TemporaryFolder Folder;
  ScopedVariable Configuration{"HALVANE_CONFIG_DIR", Folder.Path()};
  ScopedVariable Key{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  ScopedVariable Marker{"HALVANE_OBSCURER_MARKER", std::nullopt};
};

TEST_F(ObscurerTest, MatchesKnownValues) {
  EXPECT_EQ(Obscure(Secret), ObscuredSecret);
  EXPECT_EQ(Obscure(u""), u"cqzmownK6b+3hv7EyLdnD+2Hs1D6jw==");
  EXPECT_EQ(Unobscure(ObscuredSecret), Secret);
  EXPECT_EQ(Unobscure(WithOtherMarker), Secret);

  const std::vector<std::uint8_t> plain{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<std::uint8_t> enciphered{0x42, 0xAD, 0xA6, 0xA0, 0x38,
                                             0xCF, 0xAC, 0xB8, 0xED, 0xBA};
  EXPECT_EQ(ObscureBytes(plain), enciphered);
  EXPECT_EQ(UnobscureBytes(enciphered), plain);
}

TEST_F(ObscurerTest, CarriesAnyUnits) {
  const std::u16string text{0xD800, 0, 0xFFFF, u'a'};
  EXPECT_EQ(Unobscure(Obscure(text)), text);
}

TEST_F(ObscurerTest, RevealsNothingFromWhatWasNotObscured) {
  for (const char16_t* text : {u"", u"plain password!", u"YWJjZA==",
                               u"cqzmownK6b+3hv7EyLdnD+2Hs1D6jw==",      // the marker alone
                               u"cqzmownK6b+3hv7EyLdnD+2Hs1D6j3NSug==",  // 25 bytes
                               u"cqzmownK6b+3hv7EyLdnD+2Hs1D6j3NSuiK"})  // cut short
    EXPECT_EQ(Unobscure(text), u"");
}

TEST_F(ObscurerTest, TakesFromTheFileWhatTheEnvironmentLacks) {
  Folder.Write("obscurer.conf",
               "#HALVANE_OBSCURER_KEY=ffffffffffffffff\n"
               "HALVANE_OBSCURER_MARKER = 0123456789A\r\n"
               "HALVANE_OBSCURER_KEY=0123456789abcDEF");
  const ScopedVariable noKey("HALVANE_OBSCURER_KEY", std::nullopt);
  EXPECT_EQ(Obscure(Secret), WithOtherMarker);

  const ScopedVariable marker("HALVANE_OBSCURER_MARKER", "0B5C0DEDA7A");
  EXPECT_EQ(Obscure(Secret), ObscuredSecret);
}

TEST_F(ObscurerTest, FailsWithoutAKey) {
  const ScopedVariable noKey("HALVANE_OBSCURER_KEY", std::nullopt);
  const Common::Error error = Testing::ErrorOf([] { Obscure(Secret); });
  EXPECT_EQ(error.GetCode(), ObscurerSettingCode);
  EXPECT_THAT(Common::Utf16ToUtf8(error.GetText()), HasSubstr("HALVANE_OBSCURER_KEY"));
  EXPECT_ERROR(ObscurerSettingCode, Unobscure(ObscuredSecret));
  EXPECT_ERROR(ObscurerSettingCode, ObscureBytes(std::vector<std::uint8_t>{1}));
}

TEST_F(ObscurerTest, RefusesAMalformedSettingWithoutShowingIt) {
  const auto complaint = [](const char* name, const char* value) {
    const ScopedVariable setting(name, value);
    return Common::Utf16ToUtf8(Testing::ErrorOf([] { Obscure(Secret); }).GetText());
  };
  for (const char* key : {"0123", "0123456789abcDEG"}) {
    EXPECT_EQ(complaint("HALVANE_OBSCURER_KEY", key),
              "Setting HALVANE_OBSCURER_KEY must consist of 16 hexadecimal digits.");
  }
  EXPECT_EQ(complaint("HALVANE_OBSCURER_MARKER", "0123456789AB"),
            "Setting HALVANE_OBSCURER_MARKER must consist of 11 hexadecimal digits.");
}

}  // namespace
}  // namespace Serialization
