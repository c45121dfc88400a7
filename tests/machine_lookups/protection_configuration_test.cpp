#include "machine_lookups/protection_configuration.h"

#include <gtest/gtest.h>

#include "types/disk.h"

namespace CommandLine {
namespace {

TEST(DefaultDiskRestoreOptions, TakeOnlyTheCommandsThatAreInUse) {
  const ConfigurationManagement::RestoreConfiguration defaults{
      .PrePostCommands = {.PreCommands = {u"unused"},
                          .PostCommands = {u"start", u"db"},
                          .UsePostCommands = true},
      .RestorePriority = {4},
      .Additional = {
          .ValidateBackupBefore = true, .ChangeSIDAfter = true, .FtpConfiguration = {1, 2121}}};

  DiskManagement::RestoreBackupOptions options;
  ApplyDefaultDiskRestoreOptions(defaults, options);

  DiskManagement::RestoreBackupOptions expected;
  expected.PostSnapshotCmd = ConfigurationManagement::CommandConfiguration{u"start", u"db"};
  expected.Priority = ConfigurationManagement::PriorityConfiguration{4};
  expected.FtpConfiguration = ConfigurationManagement::FtpConnectionConfiguration{1, 2121};
  expected.ValidateBefore = expected.ChangeSid = expected.RunBareMetalRestore = true;
  expected.CheckFS = expected.RebootAfterOperation = false;
  EXPECT_EQ(options, expected);
}

}  // namespace
}  // namespace CommandLine
