#include "commands/restore/common/common_restore_option_set.h"

#include "command_shared/sal/archive_resolution.h"
#include "machine_lookups/protection_configuration.h"
#include "types/disk.h"
#include "types/file_backup.h"

namespace CommandLine::RestoreCommand {
namespace {

constexpr std::uint32_t NormalPriority = 3;
constexpr std::uint32_t PassiveFtpMode = 0;
constexpr std::uint32_t ActiveFtpMode = 1;

}  // namespace

CommonRestoreOptionSet::CommonRestoreOptionSet(OptionSource& source) : Archive(source) {
  Consume(source, FtpActive, Archive, Backup, Reboot, RebootAfter, SilentMode, Retry,
          UseRegistryDefaults, Priority, RecreateArchiveMeta);
}

void CommonRestoreOptionSet::Validate() const {
  ValidateArchiveOption(Archive);
  Retry.Validate();
}

std::u16string CommonRestoreOptionSet::ResolveSliceUri(RemoteAccess& target) const {
  return ResolveBackupUriForOption(
      target, Archive, Backup,
      RecreateArchiveMeta.IsEnabled() ? Reindexing::First : Reindexing::Skip);
}

ArchiveAccess CommonRestoreOptionSet::GetArchiveAccess(RemoteAccess& target) const {
  return {ResolveSliceUri(target), GetLocationCredentials(), GetArchivePassword()};
}

AccessManagement::Logon CommonRestoreOptionSet::GetLocationCredentials() const {
  return Archive.GetLocationOption().GetLogon();
}

std::u16string CommonRestoreOptionSet::GetArchivePassword() const {
  return Archive.GetPassword().value_or(u"");
}

OperationSettings CommonRestoreOptionSet::GetTaskRunSettings() const {
  OperationSettings settings{.SilentMode = SilentMode.IsEnabled(), .Reboot = Reboot.IsEnabled()};
  if (const auto retry = Retry.GetSettings())
    settings.SetRetry(retry->Count, retry->Delay);
  return settings;
}

void CommonRestoreOptionSet::ApplyRegistryDefaults(
    RemoteAccess& target, ConfigurationManagement::RestoreConfiguration& configuration) const {
  if (UsesRegistryDefaults())
    configuration = GetProtectionConfiguration(target).Restore;
}

void CommonRestoreOptionSet::FillRestoreBackupOptions(
    DiskManagement::RestoreBackupOptions& options) const {
  options.RebootAfterOperation = RebootAfter.IsEnabled();
  options.Priority = GetPriority();
  // Either way, as given, over the machine's default, whose port stays.
  if (FtpActive.IsGiven()) {
    auto ftp =
        options.FtpConfiguration.value_or(ConfigurationManagement::FtpConnectionConfiguration{});
    ftp.ConnectionMode = FtpActive.IsEnabled() ? ActiveFtpMode : PassiveFtpMode;
    options.FtpConfiguration = ftp;
  }
}

void CommonRestoreOptionSet::FillFileRestoreParams(
    FileManagement::FileRestoreParams& params) const {
  params.Password = GetArchivePassword();
  params.Credentials = GetLocationCredentials();

  ConfigurationManagement::RestoreConfiguration& configuration = params.FileRestoreOptions;
  configuration.Additional.SilentReboot = Reboot.IsEnabled();
  configuration.Additional.RebootAfterOperation = RebootAfter.IsEnabled();
  configuration.RestorePriority = GetPriority();
  SilentMode.CopyTo(configuration.ErrorHandling.SilentMode);
  if (FtpActive.IsGiven())
    configuration.Additional.FtpConfiguration.ConnectionMode =
        FtpActive.IsEnabled() ? ActiveFtpMode : PassiveFtpMode;
}

ConfigurationManagement::PriorityConfiguration CommonRestoreOptionSet::GetPriority() const {
  return {.Priority = Priority.ValueOr(NormalPriority)};
}

}  // namespace CommandLine::RestoreCommand
