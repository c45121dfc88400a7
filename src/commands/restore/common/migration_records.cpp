#include "commands/restore/common/migration_records.h"

#include "commands/restore/common/common_restore_option_set.h"

namespace CommandLine {
namespace {

MigrationManagement::VolumeVariant MakeVolumeVariant(const VolumeVariant& volume) {
  MigrationManagement::VolumeVariant record;
  switch (volume.OptionType) {
    case VOLUME_OPTION_TYPE_LETTER:
      record.SetLetter(static_cast<std::uint8_t>(volume.Letter));
      break;
    case VOLUME_OPTION_TYPE_NUMBER:
      record.SetVolumeNumber(volume.Number);
      break;
    case VOLUME_OPTION_TYPE_DISK_VOLUME:
    case VOLUME_OPTION_TYPE_UNALLOCATED:
      record.SetDiskVolumeNumber({volume.DiskNumber, volume.NumberOnDisk});
      break;
    case VOLUME_OPTION_TYPE_GUID:
      record.SetGuid(volume.Guid);
      break;
    case VOLUME_OPTION_TYPE_ALIAS:
      record.SetAlias(volume.Text.Typed());
      break;
    case VOLUME_OPTION_TYPE_ALL:
      break;
    default:
      // A form that the service would not know is sent as none.
      record.SetOptionType(VOLUME_OPTION_TYPE_NONE);
      return record;
  }
  record.SetOptionType(volume.OptionType);
  return record;
}

}  // namespace

VolumeVariantList MakeVolumeVariants(const VolumeListOption& volumes) {
  std::vector<MigrationManagement::VolumeVariant> records;
  for (const VolumeVariant& volume : volumes.Value())
    records.push_back(MakeVolumeVariant(volume));
  return std::make_shared<std::optional<std::vector<MigrationManagement::VolumeVariant>>>(
      std::move(records));
}

MigrationManagement::DiskSize MakeDiskSize(const SizeOption& size) {
  const Utils::Size& given = size.Value();
  MigrationManagement::DiskSize record;
  record.SetValue(given.Count);
  record.SetMeasureUnit(static_cast<std::uint32_t>(given.Unit));
  return record;
}

MigrationManagement::LocationOptions MakeLocationOptions(const LocationOption& location) {
  MigrationManagement::LocationOptions record;
  record.SetUri(location.GetLocation().value_or(u""));
  record.SetCredentials(location.GetLogon());
  return record;
}

namespace RestoreCommand {

void CommonRestoreOptionSet::FillCommonRestoreOptions(
    RemoteAccess& target, MigrationManagement::CommonRestoreOptions& options) const {
  // A switch that was not given stays unset, for the service's own default.
  if (FtpActive.IsGiven())
    options.SetFTPActiveOption(FtpActive.Value());
  if (RebootAfter.IsGiven())
    options.SetRebootAfterOption(RebootAfter.Value());
  if (Reboot.IsGiven())
    options.SetRebootOption(Reboot.Value());
  if (SilentMode.IsGiven())
    options.SetSilentModeOption(SilentMode.Value());
  if (UseRegistryDefaults.IsGiven())
    options.SetUseRegistryDefaults(UseRegistryDefaults.Value());

  if (const auto retry = Retry.GetSettings()) {
    MigrationManagement::RetryOption settings;
    settings.SetCount(retry->Count);
    settings.SetDelay(retry->Delay);
    options.SetRetrySettings(settings);
  }
  if (Priority.IsGiven())
    options.SetProcessPriority(
        std::make_shared<std::optional<ConfigurationManagement::PriorityConfiguration>>(
            GetPriority()));

  MigrationManagement::SourceOptions source;
  if (Archive.GetLocationOption().GetLocation())
    source.SetLocation(MakeLocationOptions(Archive.GetLocationOption()));
  if (const auto password = Archive.GetPassword())
    source.SetArchivePassword(*password);
  source.SetSliceUri(ResolveSliceUri(target));
  options.SetSource(source);
}

}  // namespace RestoreCommand
}  // namespace CommandLine
