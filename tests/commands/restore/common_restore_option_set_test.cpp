/*
 * Checks how the restore options shared by several commands are copied into the options of a disk
 * recovery. A command line is parsed, a CommonRestoreOptionSet is built on it, and
 * FillRestoreBackupOptions writes into a structure that is either fresh or already holds an FTP
 * default. The cases separate an option switched off from one not given at all.
 */
#include "commands/restore/common/common_restore_option_set.h"

#include <gtest/gtest.h>

#include "tests/support/command_line/given_options.h"
#include "types/disk.h"

namespace CommandLine::RestoreCommand {
namespace {

// Starts from an untouched structure, so whatever the result holds was written by the fill or is
// the structure's own default.
DiskManagement::RestoreBackupOptions DiskOptionsOf(std::string_view options) {
  Testing::GivenOptions given(options);
  DiskManagement::RestoreBackupOptions filled;
  CommonRestoreOptionSet(given).FillRestoreBackupOptions(filled);
  return filled;
}

TEST(CommonRestoreOptionSet, FillsTheOptionsOfADiskRecovery) {
  // With no earlier FTP configuration the fill creates one, and its command port is then 21.
  const auto all = DiskOptionsOf("--ftp_active --reboot_after --process_priority=low");
  EXPECT_EQ(all.RebootAfterOperation, true);
  EXPECT_EQ(all.Priority.value().Priority, 2u);
  EXPECT_EQ(all.FtpConfiguration.value().ConnectionMode, 1u);
  EXPECT_EQ(all.FtpConfiguration.value().ServerCommandPort, 21u);

  // "off" still counts as given: a configuration is created with mode 0, while an empty line
  // leaves it unset. The priority is filled even when it is not given, as 3.
  const auto none = DiskOptionsOf("--ftp_active=off");
  EXPECT_EQ(none.RebootAfterOperation, false);
  EXPECT_EQ(none.Priority.value().Priority, 3u);
  EXPECT_EQ(none.FtpConfiguration.value().ConnectionMode, 0u);
  EXPECT_FALSE(DiskOptionsOf("").FtpConfiguration);
}

// Given either way, the mode is taken over the machine's default, whose port stays; not given, the
// default stands.
TEST(CommonRestoreOptionSet, SetsTheFtpModeOverTheMachinesDefault) {
  const std::pair<std::string_view, std::uint32_t> cases[] = {
      {"--ftp_active=off", 0}, {"--ftp_active", 1}, {"", 1}};
  for (const auto& [options, mode] : cases) {
    Testing::GivenOptions given(options);
    // The preset mode 1 and the unusual port 2121 make both effects visible: "off" turns {1, 2121}
    // into {0, 2121}, and a port reset to 21 would fail the comparison.
    DiskManagement::RestoreBackupOptions filled{
        .FtpConfiguration = ConfigurationManagement::FtpConnectionConfiguration{1, 2121}};
    CommonRestoreOptionSet(given).FillRestoreBackupOptions(filled);
    EXPECT_EQ(filled.FtpConfiguration,
              (ConfigurationManagement::FtpConnectionConfiguration{mode, 2121}))
        << options;
  }
}

}  // namespace
}  // namespace CommandLine::RestoreCommand
