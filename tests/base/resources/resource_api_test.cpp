/*
 * Checks which file LoadFile picks for the language in force. SetLanguage sets state that later
 * LoadFile calls read: the file comes from the folder beside the module, or from the folder given
 * with the language. That state outlives a test, so the fixture sets it back to "C" at its end.
 */
#include "base/resources/resource_api.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"

namespace ResourceApi {
namespace {

// At namespace scope, so the subscribed lambda needs no capture and may still run when the
// fixture's destructor changes the language.
int LanguageChanges = 0;

class ModuleFiles : public testing::Test {
protected:
  ModuleFiles() {
    Resources.Write("resources/pt/texts.msg", "pt");
    Resources.Write("resources/pt_BR/texts.msg", "pt_BR");
  }
  ~ModuleFiles() override { SetLanguage("C"); }

  Testing::TemporaryFolder Resources;
  // Declared after Resources, whose path it needs. It is opened before the constructor's body has
  // written any file.
  const ModuleHandle Module = OpenModule(Resources.Path() + "/libmodule.so");
};

TEST_F(ModuleFiles, AreThoseOfTheLanguageOrElseOfItsFamilyBesideTheModule) {
  EXPECT_EQ(Module.Folder, Resources.Path() + "/resources");
  EXPECT_EQ(OpenModule("libmodule.so").Folder, "");

  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"pt_BR.UTF-8", "pt_BR"},
      {"pt_BR@euro", "pt_BR"},
      {"pt_PT.UTF-8", "pt"},
      {"pt", "pt"},
      {"de_DE.UTF-8", std::nullopt},
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"", std::nullopt},
      {"../resources/pt", std::nullopt},  // a locale leads to no other folder
  };
  for (const auto& [locale, expected] : cases) {
    SetLanguage(locale);
    EXPECT_EQ(LoadFile(Module, "texts.msg"), expected) << locale;
  }
  SetLanguage("pt_BR");
  EXPECT_EQ(LoadFile(Module, "other.msg"), std::nullopt);
  EXPECT_EQ(LoadFile(OpenModule("libmodule.so"), "texts.msg"), std::nullopt);
}

TEST_F(ModuleFiles, AreLookedForInTheFolderGivenWithTheLanguageAndItsSubscribersAreTold) {
  Testing::TemporaryFolder elsewhere;
  elsewhere.Write("pt/texts.msg", "elsewhere");

  SubscribeLanguageEvents([] { ++LanguageChanges; });
  // Subscribing calls the subscriber once by itself, before any change.
  EXPECT_EQ(LanguageChanges, 1);
  SetLanguage("pt_PT", elsewhere.Path());
  EXPECT_EQ(LanguageChanges, 2);
  EXPECT_EQ(LoadFile(Module, "texts.msg"), "elsewhere");
  EXPECT_EQ(LoadFile(OpenModule("libmodule.so"), "texts.msg"), "elsewhere");

  // Without a folder the earlier one is dropped, and the file beside the module is found again.
  SetLanguage("pt_PT");
  EXPECT_EQ(LanguageChanges, 3);
  EXPECT_EQ(LoadFile(Module, "texts.msg"), "pt");
}

}  // namespace
}  // namespace ResourceApi
