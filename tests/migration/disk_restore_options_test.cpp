/*
 * Checks how restore options are translated into the settings that a recovery and its job run
 * with. Offsets, sizes and volume types go through a wrapper into a disk context, with SizeToBytes
 * turning a value and its unit into bytes, while the common options fill the recovery settings and
 * the job settings separately. Options left unset are tested as well as given ones, since the fill
 * functions then supply defaults or keep what the target already holds.
 */
#include "migration/disk_restore_options.h"

#include <gmock/gmock.h>

#include "migration/request_preparation.h"
#include "migration/restore_error_codes.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_layout.h"

namespace MigrationManagement {
namespace {

using Fake::MiB;

DiskSize Size(std::uint64_t value, std::uint32_t unit) {
  DiskSize size;
  size.SetValue(value);
  size.SetMeasureUnit(unit);
  return size;
}

class DiskRestoreOptionsTest : public testing::Test {
protected:
  DiskRestoreOptions Options;
};

TEST_F(DiskRestoreOptionsTest, WritesTheOffsetSizeAndKindOfANewVolume) {
  // Type 3 makes the volume logical, which shows as Primary being false; the result is true
  // because something was written.
  Options.SetVolumeType(3);
  DiskRestoreOptionsWrapper logical(Options);
  DiskManagement::Context context;
  EXPECT_TRUE(FillRestoreContext(logical, context));
  EXPECT_EQ(context, (DiskManagement::Context{.Primary = false}));

  DiskRestoreOptions other;
  // Type 4 changes nothing in the context, and the false result tells the caller so.
  other.SetVolumeType(4);
  DiskRestoreOptionsWrapper unknown(other);
  DiskManagement::Context untouched;
  EXPECT_FALSE(FillRestoreContext(unknown, untouched));
  EXPECT_EQ(untouched, DiskManagement::Context());

  DiskRestoreOptions placed;
  placed.SetOffset(Size(2048, 1));
  placed.SetVolumeSize(Size(5, 4));
  placed.SetVolumeType(1);
  DiskRestoreOptionsWrapper sized(placed);
  // The offset is in sectors, so the sector size has to be set before the context is filled: 2048
  // * 512 = 1048576 bytes. The volume size of 5 in unit 4 is 5 MiB whatever the sector size.
  sized.SectorSize = 512;
  DiskManagement::Context made;
  EXPECT_TRUE(FillRestoreContext(sized, made));
  EXPECT_EQ(made, (DiskManagement::Context{.Offset = 1048576, .Size = 5 * MiB, .Active = true}));
  EXPECT_FALSE(sized.Offset.Absent);

  // Sectors times the sector size that overflow are refused, not wrapped to a small offset.
  DiskRestoreOptions huge;
  // 2^55 sectors of 4096 bytes are 2^67 bytes, which 64 bits would wrap to exactly 0.
  huge.SetOffset(Size(std::uint64_t{1} << 55, 1));
  DiskRestoreOptionsWrapper wrapped(huge);
  wrapped.SectorSize = 4096;
  DiskManagement::Context refused;
  EXPECT_ERROR(Code::InvalidSize, FillRestoreContext(wrapped, refused));
}

TEST(SizeToBytes, ConvertsEachUnitAndRefusesOthersAndOverflows) {
  EXPECT_EQ(SizeToBytes(Size(5, 4), 0), 5242880u);
  // Only unit 1 depends on the sector size; with a size of 0 the result is 0, not an error.
  EXPECT_EQ(SizeToBytes(Size(7, 1), 0), 0u);
  EXPECT_EQ(SizeToBytes(Size(7, 1), 512), 3584u);
  EXPECT_EQ(SizeToBytes(Size(7, 2), 512), 7u);
  EXPECT_EQ(SizeToBytes(Size(3, 3), 512), 3072u);
  EXPECT_EQ(SizeToBytes(Size(2, 5), 512), std::uint64_t{2} << 30);
  // 2^33 GiB is 2^63 bytes and still fits in 64 bits; twice as much, 2^64, is the first power of
  // two that is refused below.
  EXPECT_EQ(SizeToBytes(Size(std::uint64_t{1} << 33, 5), 0), std::uint64_t{1} << 63);
  // Units run from 1 to 5, so 0 and 6 are the nearest values outside the range on either side.
  for (const std::uint32_t unit : {0u, 6u})
    EXPECT_ERROR(Code::InvalidSize, SizeToBytes(Size(1, unit), 512));
  EXPECT_ERROR(Code::InvalidSize, SizeToBytes(Size(std::uint64_t{1} << 34, 5), 0));
  EXPECT_ERROR(Code::InvalidSize, SizeToBytes(Size(~std::uint64_t{0}, 1), 2));
}

TEST(CommonRestoreOptions, FillTheJobAndTheRecoverySettings) {
  CommonRestoreOptions options;
  DiskManagement::RestoreBackupOptions settings;
  // Unset options still write a reboot flag of false and priority 3, but leave the FTP
  // configuration empty.
  FillRestoreBackupOptions(options, settings);
  EXPECT_EQ(settings,
            (DiskManagement::RestoreBackupOptions{
                .RebootAfterOperation = false,
                .Priority = ConfigurationManagement::PriorityConfiguration{.Priority = 3}}));

  options.SetFTPActiveOption(true);
  options.SetRebootAfterOption(true);
  options.SetProcessPriority(
      std::make_shared<std::optional<ConfigurationManagement::PriorityConfiguration>>(
          ConfigurationManagement::PriorityConfiguration{.Priority = 4}));
  DiskManagement::RestoreBackupOptions given;
  FillRestoreBackupOptions(options, given);
  // With no configuration there before, the active mode brings port 21 with it.
  EXPECT_EQ(given.FtpConfiguration, (ConfigurationManagement::FtpConnectionConfiguration{
                                        .ConnectionMode = 1, .ServerCommandPort = 21}));
  EXPECT_EQ(given.RebootAfterOperation, true);
  EXPECT_EQ(given.Priority->Priority, 4u);
  // Off, over a machine's default, it is passive there, on the default's port.
  options.SetFTPActiveOption(false);
  DiskManagement::RestoreBackupOptions overDefault{
      .FtpConfiguration = ConfigurationManagement::FtpConnectionConfiguration{1, 2121}};
  FillRestoreBackupOptions(options, overDefault);
  EXPECT_EQ(overDefault.FtpConfiguration,
            (ConfigurationManagement::FtpConnectionConfiguration{0, 2121}));

  CommandLine::OperationSettings none;
  FillJobSettings(CommonRestoreOptions(), none);
  EXPECT_FALSE(none.SilentMode || none.Reboot || none.RetryEnabled);
  EXPECT_EQ(none.RetryDelayKind, 4u);

  CommonRestoreOptions retried;
  RetryOption retry;
  // A delay without a count does not turn retrying on.
  retry.SetDelay(60);
  retried.SetRetrySettings(retry);
  CommandLine::OperationSettings delayOnly;
  FillJobSettings(retried, delayOnly);
  EXPECT_FALSE(delayOnly.RetryEnabled);

  retry.SetCount(5);
  retried.SetRetrySettings(retry);
  retried.SetSilentModeOption(true);
  // This reboot belongs to the job; the one set by SetRebootAfterOption above goes to the recovery
  // settings.
  retried.SetRebootOption(false);
  CommandLine::OperationSettings filled;
  FillJobSettings(retried, filled);
  EXPECT_TRUE(filled.SilentMode);
  EXPECT_FALSE(filled.Reboot);
  EXPECT_TRUE(filled.RetryEnabled);
  EXPECT_EQ(filled.RetryCount, 5u);
  // Once a count is there, the delay of 60 is passed on unchanged, and its kind is 1 instead of
  // the 4 that stands when no retry is given.
  EXPECT_EQ(filled.RetryDelayKind, 1u);
  EXPECT_EQ(filled.RetryDelay, 60u);
}

}  // namespace
}  // namespace MigrationManagement
