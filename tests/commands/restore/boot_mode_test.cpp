/*
 * Checks which boot mode a process takes as its restore default, from a console settings file, the
 * RESTORE_BOOT_MODE variable or neither. Each case first prepares those two sources, then has a
 * child process ask for the mode and end with its number as exit status. The parent compares only
 * that number, so 0 to 3 stand for target, backup, bios and uefi.
 */
#include "commands/restore/common/boot_mode.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace CommandLine {
namespace {

using testing::ExitedWithCode;
using Testing::ScopedVariable;

/// The default is kept for the whole process, so each case asks in a new one: a forked child
/// exits with the mode that it found.
class DefaultBootMode : public testing::Test {
protected:
  // The threadsafe style starts the test program anew for each child instead of only forking, so
  // this constructor and the body's earlier StoreSetting calls run again in the child before its
  // statement.
  DefaultBootMode() { testing::FLAGS_gtest_death_test_style = "threadsafe"; }

  /// The machine's console settings hold this value of "RestoreBootMode".
  void StoreSetting(std::string_view type, std::string_view value) const {
    Folder.Write("OstrandConsole.config",
                 "<registry name=\"OstrandConsole\"><key name=\"Settings\">"
                 "<value name=\"RestoreBootMode\" type=\"" +
                     std::string(type) + "\">" + std::string(value) + "</value></key></registry>");
  }

  // Folder has to stay above Settings, whose initializer reads its path; destruction runs the
  // other way round.
  const Testing::TemporaryFolder Folder;
  const ScopedVariable Settings{"HALVANE_CONFIG_DIR", Folder.Path()};
  // Not "", because an empty variable counts as given and would hide the settings file.
  ScopedVariable Variable{"RESTORE_BOOT_MODE", std::nullopt};
};

// _Exit runs no destructors or exit handlers, so nothing can change the status on the way out.
[[noreturn]] void ExitWithDefault() {
  std::_Exit(static_cast<int>(GetDefaultRestoreBootMode()));
}

TEST_F(DefaultBootMode, IsTheTargetsWithoutAnySetting) {
  EXPECT_EXIT(ExitWithDefault(), ExitedWithCode(0), "");
}

TEST_F(DefaultBootMode, ComesFromTheSettingsByItsExactWord) {
  // A word that matches none of the four exactly gives 0, the same as "target", and is not an
  // error.
  const std::pair<const char*, int> cases[] = {
      {"target", 0}, {"backup", 1}, {"bios", 2}, {"uefi", 3}, {"BIOS", 0}, {"", 0}, {"efi", 0}};
  for (const auto& [word, mode] : cases) {
    StoreSetting("TString", word);
    EXPECT_EXIT(ExitWithDefault(), ExitedWithCode(mode), "") << word;
  }
  // The number 2 would be bios if it were accepted; a value of another type than TString gives 0
  // instead.
  StoreSetting("Tdword", "\"2\"");
  EXPECT_EXIT(ExitWithDefault(), ExitedWithCode(0), "");
}

TEST_F(DefaultBootMode, ComesFromTheEnvironmentEvenWhenItIsEmpty) {
  StoreSetting("TString", "bios");
  {
    const ScopedVariable uefi("RESTORE_BOOT_MODE", "uefi");
    EXPECT_EXIT(ExitWithDefault(), ExitedWithCode(3), "");
  }
  // The file still says bios, so 0 rather than 2 shows that the empty variable wins over it.
  const ScopedVariable empty("RESTORE_BOOT_MODE", "");
  EXPECT_EXIT(ExitWithDefault(), ExitedWithCode(0), "");
}

// Both sources change between the two calls. The kept mode gives 2 * 10 + 2 = 22; reading again
// would give 23 from the variable or 21 from the file.
TEST_F(DefaultBootMode, IsReadOnceAProcess) {
  const auto askTwice = [this] {
    StoreSetting("TString", "bios");
    const BootMode first = GetDefaultRestoreBootMode();
    setenv("RESTORE_BOOT_MODE", "uefi", 1);
    StoreSetting("TString", "backup");
    std::_Exit(static_cast<int>(first) * 10 + static_cast<int>(GetDefaultRestoreBootMode()));
  };
  EXPECT_EXIT(askTwice(), ExitedWithCode(22), "");
}

}  // namespace
}  // namespace CommandLine
