/*
 * Checks that message texts follow the language set and fall back on English when a catalog is
 * absent or damaged. A small German catalog is built in memory, written into a temporary folder
 * and loaded by setting the language. That setting outlives a test, so the fixture sets it back.
 */
#include <gtest/gtest.h>

#include "base/common/error_text.h"
#include "base/common/little_endian.h"
#include "base/resources/resource_api.h"
#include "messages/core.h"
#include "tests/support/temporary_folder.h"

namespace {

using namespace std::string_view_literals;

// Initialised before main runs, so the lookup has to work before anything has set a language.
const std::u16string TextBeforeMain = Messages::GetText(Msg::ErrorCauseLabel);

void Put(std::string& catalog, std::size_t offset, std::size_t value) {
  std::string word;
  Common::AppendLittleEndian(word, static_cast<std::uint32_t>(value));
  catalog.replace(offset, word.size(), word);
}

/// Has "Error", "Success" and, at an odd offset between them, an 8-bit text.
std::string GermanCatalog() {
  std::string catalog(Msg::ConsoleCodePage.Offset + 4, '\0');
  const auto add = [&](std::uint32_t id, std::string_view text) {
    // A slot holds the distance from itself to its text, not the text's position in the file.
    Put(catalog, id, catalog.size() - id);
    catalog += text;
  };
  add(Msg::ErrorLabel.Offset, "F\0e\0h\0l\0e\0r\0\0\0"sv);
  add(Msg::ConsoleCodePage.Offset, "cp1252\0"sv);
  add(Msg::Success.Offset, "E\0r\0f\0o\0l\0g\0\0\0"sv);
  // The size can be entered only now that all texts are appended.
  Put(catalog, 0, catalog.size());
  Put(catalog, 4, 4114);
  return catalog;
}

class Catalog : public testing::Test {
protected:
  // Runs before the folder is destroyed, as members go after the destructor's body.
  ~Catalog() override { ResourceApi::SetLanguage("C"); }

  void SpeakGerman(const std::string& catalog) {
    Resources.Write("de/klt5cli.msg", catalog);
    ResourceApi::SetLanguage("de_AT.UTF-8", Resources.Path());
  }

  Testing::TemporaryFolder Resources;
};

TEST_F(Catalog, FollowsTheLanguageAndFallsBackOnEnglish) {
  EXPECT_EQ(TextBeforeMain, u"error");
  EXPECT_EQ(Common::FormatErrorText({}, {}), u"Success");

  SpeakGerman(GermanCatalog());
  const Common::Error german(1, Msg::Success, {});
  EXPECT_EQ(Common::FormatErrorText(german, {}),
            u"Fehler 0x1: Erfolg\n| line: 0x0\n| $module: klt5cli_glxa64_42582");
  EXPECT_STREQ(Messages::GetText(Msg::ConsoleCodePage), "cp1252");
  EXPECT_STREQ(Messages::GetText(Msg::LocaleName), "en-US");  // its slot would lie in the texts

  ResourceApi::SetLanguage("fr_FR", Resources.Path());
  EXPECT_EQ(Common::FormatErrorText({}, {}), u"Success");
  // An error keeps the text it was made with, also after the language has changed.
  EXPECT_EQ(german.GetText(), u"Erfolg");
}

TEST_F(Catalog, ADamagedFileGivesEnglish) {
  const std::pair<const char*, void (*)(std::string&)> damages[] = {
      {"empty", [](std::string& c) { c.clear(); }},
      {"short", [](std::string& c) { c.resize(7); }},
      {"wrong size", [](std::string& c) { c += "xx"; }},
      {"wrong marker", [](std::string& c) { Put(c, 4, 4115); }},
      {"text outside", [](std::string& c) { Put(c, Msg::Success.Offset, 0xFFFFFFFF); }},
      {"unterminated", [](std::string& c) { c.back() = 'x'; }},
      {"table cut", [](std::string& c) { Put(c.erase(Msg::Success.Offset + 2), 0, 0x0A46); }},
  };
  for (const auto& [name, damage] : damages) {
    // Loading the good catalog first proves that German was in force, so the English text below
    // must come from refusing the damaged one.
    SpeakGerman(GermanCatalog());
    ASSERT_EQ(Messages::GetText(Msg::Success), u"Erfolg"sv);
    std::string catalog = GermanCatalog();
    damage(catalog);
    SpeakGerman(catalog);
    EXPECT_EQ(Messages::GetText(Msg::Success), u"Success"sv) << name;
  }
}

}  // namespace
