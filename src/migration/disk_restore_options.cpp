#include "migration/disk_restore_options.h"

#include "machine_lookups/protection_configuration.h"
#include "migration/request_preparation.h"

namespace MigrationManagement {

namespace {

constexpr std::uint32_t ActiveVolume = 1;
constexpr std::uint32_t PrimaryVolume = 2;
constexpr std::uint32_t LogicalVolume = 3;
constexpr std::uint32_t FtpPassiveMode = 0;
constexpr std::uint32_t FtpActiveMode = 1;
constexpr std::uint32_t FtpCommandPort = 21;
constexpr std::uint32_t NormalPriority = 3;

}  // namespace

bool IsPreserveMBR(const DiskRestoreOptionsWrapper& wrapper) {
  return wrapper.Options.HasPreserveMBR() && wrapper.Options.GetPreserveMBR();
}

bool IsExt2To3(const DiskRestoreOptionsWrapper& wrapper) {
  return wrapper.Options.HasExt2To3() && wrapper.Options.GetExt2To3();
}

bool IsFAT16To32(const DiskRestoreOptionsWrapper& wrapper) {
  return wrapper.Options.HasFAT16To32() && wrapper.Options.GetFAT16To32();
}

void ApplyVMDisks(const DiskRestoreOptionsWrapper& wrapper, std::vector<VMDisk>& disks) {
  if (wrapper.Options.HasVMDisks())
    disks = wrapper.Options.GetVMDisks();
}

void FillMinimalSize(const DiskRestoreOptionsWrapper& wrapper, std::optional<std::uint64_t>& size) {
  if (wrapper.Options.HasVolumeSize())
    size = SizeToBytes(wrapper.Options.GetVolumeSize(), wrapper.SectorSize);
}

bool ResolveIncrementalRollback(const DiskRestoreOptionsWrapper& wrapper,
                                CommandLine::RemoteAccess& target) {
  if (wrapper.Options.HasUseIncrementalRollback())
    return wrapper.Options.GetUseIncrementalRollback();
  return CommandLine::GetProtectionConfiguration(target).Restore.Additional.IncrementalRollback;
}

bool FillRestoreContext(DiskRestoreOptionsWrapper& wrapper, DiskManagement::Context& context) {
  TakeOverOffset(wrapper);
  bool wrote = false;
  if (!wrapper.Offset.Absent) {
    context.Offset = SizeToBytes(wrapper.Offset.Offset, wrapper.SectorSize);
    wrote = true;
  }
  if (wrapper.Options.HasVolumeSize()) {
    context.Size = SizeToBytes(wrapper.Options.GetVolumeSize(), wrapper.SectorSize);
    wrote = true;
  }
  if (wrapper.Options.HasVolumeType()) {
    switch (wrapper.Options.GetVolumeType()) {
      case ActiveVolume:
        context.Active = true;
        return true;
      case PrimaryVolume:
        context.Primary = true;
        return true;
      case LogicalVolume:
        context.Primary = false;
        return true;
      default:
        break;
    }
  }
  return wrote;
}

bool FillDriverStorages(const DiskRestoreOptionsWrapper& wrapper,
                        std::list<DiskManagement::DriverStorage>& storages) {
  bool appended = false;
  for (const LocationOptions& location :
       {wrapper.Options.GetURPath(), wrapper.Options.GetURDriver()}) {
    if (!location.HasUri())
      continue;
    DiskManagement::DriverStorage storage{.Path = location.GetUri(), .HighPriority = false};
    if (location.HasCredentials())
      storage.Credentials = location.GetCredentials();
    storages.push_back(std::move(storage));
    appended = true;
  }
  return appended;
}

SourceOptions GetSourceOptions(const CommonRestoreOptions& options) {
  return options.GetSource();
}

void FillRestoreBackupOptions(const CommonRestoreOptions& options,
                              DiskManagement::RestoreBackupOptions& settings) {
  settings.RebootAfterOperation = options.HasRebootAfterOption() && options.GetRebootAfterOption();
  // Either way, as given, over the machine's default, whose port stays.
  if (options.HasFTPActiveOption()) {
    auto ftp = settings.FtpConfiguration.value_or(
        ConfigurationManagement::FtpConnectionConfiguration{.ServerCommandPort = FtpCommandPort});
    ftp.ConnectionMode = options.GetFTPActiveOption() ? FtpActiveMode : FtpPassiveMode;
    settings.FtpConfiguration = ftp;
  }
  const auto priority = options.HasProcessPriority() ? options.GetProcessPriority() : nullptr;
  settings.Priority =
      priority && *priority
          ? **priority
          : ConfigurationManagement::PriorityConfiguration{.Priority = NormalPriority};
}

void FillJobSettings(const CommonRestoreOptions& options,
                     CommandLine::OperationSettings& settings) {
  if (options.HasSilentModeOption() && options.GetSilentModeOption())
    settings.SilentMode = true;
  if (options.HasRebootOption() && options.GetRebootOption())
    settings.Reboot = true;
  const RetryOption retry = options.GetRetrySettings();
  if (retry.HasDelay() && retry.HasCount())
    settings.SetRetry(retry.GetCount(), retry.GetDelay());
}

}  // namespace MigrationManagement
