#include "commands/archive/export_options.h"

#include "command_shared/sal/archive_info.h"
#include "framework/utils/parameter_errors.h"
#include "machine_lookups/protection_configuration.h"

namespace CommandLine {

ExportOptions::ExportOptions(OptionSource& source) : Source(source) {
  Consume(source, Source, Target, Cataloging, CacheFiles, HddSpeed, NetworkSpeed);
  if (!Source.GetLocationOption().GetLocation())
    throw MakeMissingParameterError("loc");
  // The new archive would go to a folder of the service's choosing.
  RequireAbsolutePath(Target.GetOwnLocationOption());
  EnsureArchiveNameDoesntEndWithDigit(Target.GetArchiveName().value_or(u""));
}

void ExportOptions::ApplyToPlan(RemoteAccess& target, DMS::ExportPlan& plan,
                                ArchiveNamed sources) const {
  plan.SourceLocationCredential = Source.GetLocationOption().GetLogon();
  plan.SourceArchivePassword = Source.GetPassword().value_or(u"");
  if (!plan.Sources.empty()) {
    plan.TargetArchiveSettings =
        RequestArchiveInfo(target, plan.Sources.front(), plan.SourceLocationCredential, sources)
            .Settings;
  }

  ConfigurationManagement::BackupConfiguration backup = GetProtectionConfiguration(target).Backup;
  Cataloging.CopyTo(backup.BackupCataloging.IsEnabled);
  CacheFiles.CopyTo(backup.DiskBackup.CacheFSMeta);
  HddSpeed.CopyTo(backup.DiskSpeed);
  NetworkSpeed.CopyTo(backup.NetworkSpeed);

  const LocationOption& location = Target.GetLocationOption();
  plan.TargetLocationCredential = location.GetLogon();
  const std::u16string name = Target.GetArchiveName().value_or(u"");
  plan.TargetArchiveSettings.Name = name;
  if (!name.empty())
    plan.TargetArchiveSettings.Attributes[u"display-name"] = name;
  plan.TargetArchivePassword = Target.GetPassword().value_or(u"");
  plan.TargetLocationUri = location.GetUri(&target);
  plan.CatalogingConfiguration.IsEnabled = backup.BackupCataloging.IsEnabled;
  plan.BackupOptions = std::move(backup);
}

}  // namespace CommandLine
