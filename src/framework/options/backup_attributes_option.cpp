#include "framework/options/backup_attributes_option.h"

#include <limits>

namespace CommandLine {
namespace {

using namespace ConfigurationManagement;

constexpr std::int64_t Megabyte = 1 << 20;

// Bits of the media selection rule: the backups that start on an empty tape.
constexpr std::uint32_t EmptyTapeForFullBackup = 0b001;
constexpr std::uint32_t EmptyTapeForEveryBackup = 0b111;

constexpr std::uint32_t PassiveFtp = 0;
constexpr std::uint32_t ActiveFtp = 1;

constexpr std::uint32_t PeriodInSeconds = 1;

void ApplyToBits(const SwitchOption& option, std::uint32_t mask, std::uint32_t& bits) {
  if (option.IsGiven())
    bits = option.IsEnabled() ? bits | mask : bits & ~mask;
}

void ApplyTapeAttributes(const BackupAttributesOption& given, BackupConfiguration& settings) {
  AdditionalBackupConfiguration& additional = settings.Additional;
  ApplyToBits(given.TapeContinueEmpty, EmptyTapeForEveryBackup, additional.MediaSelectionRule);
  ApplyToBits(given.TapeFullEmpty, EmptyTapeForFullBackup, additional.MediaSelectionRule);

  // The configuration has these two settings twice, and a service may read either.
  given.TapeOverwrite.CopyTo(additional.OverwriteDataOnTape);
  given.TapeOverwrite.CopyTo(settings.Tapes.OverwriteDataOnTape);
  // A tape keeps its position in the library by being moved back to its slot.
  given.TapeMoveBack.CopyTo(additional.PreserveTapesPosition);
  given.TapeMoveBack.CopyTo(settings.Tapes.PreserveTapesPosition);

  if (given.TapeEjectSuccessful.IsEnabled())
    additional.MediaEjectingRules = EjectingRules{.EjectMediaIfSuccessfull = true};
  else if (given.TapeEjectFull.IsEnabled())
    additional.MediaEjectingRules = EjectingRules{.EjectFullMedia = true};
}

void ApplyArchiveAttributes(const BackupAttributesOption& given, BackupConfiguration& settings) {
  if (given.Password.IsGiven()) {
    settings.ArchiveProtection.UsePassword = true;
    settings.ArchiveProtection.PasswordUrl = {.UserName = {}, .Password = given.Password.Value()};
  }
  if (given.Encryption.IsGiven())
    settings.ArchiveProtection.Algorithm = static_cast<std::uint32_t>(given.Encryption.Value());
  if (given.Compression.IsGiven())
    settings.CompressionLevel.Level = static_cast<std::uint32_t>(given.Compression.Value());
  given.Cataloging.CopyTo(settings.BackupCataloging.IsEnabled);
  given.SplitSize.CopyTo(settings.ArchiveSplitting.SplitSize);
}

void ApplyTransferAttributes(const BackupAttributesOption& given, BackupConfiguration& settings) {
  AdditionalBackupConfiguration& additional = settings.Additional;
  if (given.DedupeAtSource.IsGiven())
    additional.DisableDedupeAtSource = !given.DedupeAtSource.IsEnabled();
  if (given.FtpActive.IsGiven())
    additional.FtpConfiguration.ConnectionMode =
        given.FtpActive.IsEnabled() ? ActiveFtp : PassiveFtp;
  given.FixedDrive.CopyTo(additional.FixedDriveBehaviorOnRemovable);
  given.ProcessPriority.CopyTo(settings.BackupPriority.Priority);
  given.HddSpeed.CopyTo(settings.DiskSpeed);
  given.NetworkSpeed.CopyTo(settings.NetworkSpeed);
}

void ApplyErrorHandling(const BackupAttributesOption& given, ErrorConfiguration& settings) {
  given.SilentMode.CopyTo(settings.SilentMode);
  if (const auto retry = given.Retry.GetSettings()) {
    settings.ReattemptOnError = true;
    settings.ReattemptsCount = retry->Count;
    settings.ReattemptTimeFrame = {.PeriodType = PeriodInSeconds, .Value = retry->Delay};
  }
}

}  // namespace

std::int64_t ConvertOptionValueToSplitSize(std::u16string_view text,
                                           const Common::ShownOnAsking& shown) {
  const std::uint64_t megabytes = ConvertOptionValueToQWord(text, shown);
  if (megabytes > std::numeric_limits<std::int64_t>::max() / Megabyte)
    throw MakeInvalidValueError(shown.Show());
  return static_cast<std::int64_t>(megabytes) * Megabyte;
}

BackupAttributesOption::BackupAttributesOption() {
  Add(ArchiveComment, BackupComment, BackupKind, Cleanup, UseRegistryDefaults, PlainArchive,
      PreCommand, PostCommand, Password, Encryption, Compression, Cataloging, SplitSize,
      DedupeAtSource, FixedDrive, FtpActive, TapeContinueEmpty, TapeFullEmpty, TapeEjectSuccessful,
      TapeEjectFull, TapeOverwrite, TapeMoveBack, ProcessPriority, HddSpeed, NetworkSpeed,
      SilentMode, Retry);
}

void ApplyBackupAttributes(const BackupAttributesOption& given, BackupConfiguration& settings) {
  ApplyTapeAttributes(given, settings);
  ApplyArchiveAttributes(given, settings);
  ApplyTransferAttributes(given, settings);
  ApplyErrorHandling(given, settings.ErrorHandling.CommonErrorHandling);
}

}  // namespace CommandLine
