#include <span>

#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "command_shared/sal/slice_info.h"
#include "commands/archive/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "framework/options/speed_option.h"
#include "machine_lookups/location_lookup.h"
#include "machine_lookups/protection_configuration.h"
#include "messages/archive_commands.h"
#include "messages/sal.h"
#include "types/archive_operations.h"
#include "types/staging.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ReplicateBackupCommandId =
    Common::MakeGuid("4B40E257-1B18-47F2-AA94-72A4B1D6E4DF");

/// Exactly this: "ALL" is the id of a backup.
constexpr std::u16string_view AllBackups = u"all";

struct ReplicateBackupOptions {
  explicit ReplicateBackupOptions(OptionSource& source) : Source(source) {
    Consume(source, Source, Backups, Target, Full, CacheFiles, HddSpeed, NetworkSpeed);
    ValidateArchiveOption(Source);
    ValidateTargetArchiveOption(Target);
    // The copies would go to a folder of the service's choosing.
    RequireAbsolutePath(Target.GetOwnLocationOption());
  }

  CommonArchiveOption Source;
  /// The target archive has the source's name unless it is given one of its own.
  SourceBasedArchiveOption Target{Source, SourceBasedArchiveOption::RawName::OwnOnly};
  /// Not given, the service takes the newest.
  TextListOption Backups{"backup"};
  /// Each copy becomes a full backup.
  FlagOption Full{"full"};
  BoolOption CacheFiles{"cache_files"};
  SpeedOption HddSpeed{"hdd_speed"};
  SpeedOption NetworkSpeed{"network_speed"};
};

/// The URIs of the archive's backups, in the order of the item tree, after its index is rebuilt.
std::vector<std::u16string> ListBackupUris(RemoteAccess& target, const ArchiveOption& archive) {
  const LocationOption& location = archive.GetLocationOption();
  const std::u16string vault = FindVaultUri(target, location);
  const ArchiveAddress address{.LocationUri = vault,
                               .Credentials = location.GetLogon(),
                               .Name = archive.GetArchiveName().value_or(u""),
                               .Password = archive.GetPassword().value_or(u""),
                               .ShownName = archive.ShowArchiveName(),
                               .ShownLocation = ShowVault(location, location.GetUri(), vault)};
  const Por::SharedUnit context = MakeArchiveAccessOptions(archive);
  ItemProvider& items = target.GetItemProvider();

  std::vector<std::u16string> uris;
  const auto collectBackup = [&uris](const Gtob::Gxt::Item& backup) {
    uris.push_back(Sal::GetBackupUri(backup));
    return false;
  };
  const Gtob::Gxt::Item found = FindArchiveItem(target, address, Reindexing::First, context);
  if (const Common::Error failure = items.BrowseChildren(found.ID, context, collectBackup))
    throw Common::Error(Code::CannotListBackups, Msg::CannotListBackups).SetNested(failure);
  return uris;
}

/// The id by which the service knows the backup: the whole URI of one that carries none.
std::u16string BackupIdOf(const std::u16string& uri) {
  std::u16string id = GetBackupLocatorComponent(uri);
  return id.empty() ? uri : id;
}

/// The ids of the backups that `named` names, as the archive lists them, found as every command
/// that takes a backup finds it; for "all", those of every backup.
std::vector<std::u16string> ResolveBackupIds(RemoteAccess& target, const ArchiveOption& archive,
                                             std::span<const Common::TypedText> named) {
  const std::vector<std::u16string> uris = ListBackupUris(target, archive);
  std::vector<std::u16string> chosen;
  if (!named.empty() && named.front() == AllBackups) {
    chosen = uris;
  } else {
    // Two names of one backup compare as one id (IsSameItemId), which the option's own check
    // refuses already.
    for (const Common::TypedText& id : named)
      chosen.push_back(GetSliceURIBySliceID(id.Typed(), uris));
  }
  std::vector<std::u16string> ids;
  for (const std::u16string& uri : chosen)
    ids.push_back(BackupIdOf(uri));
  return ids;
}

/// Each machine gets its own request: its own backup settings, its own owner and, for "all", the
/// backups that it finds.
class ReplicateBackupCommand final : public CommandWith<ReplicateBackupOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Send(target, ReplicateBackupCommandId, MakeRequest(target), handler);
  }

private:
  DMS::ReplicateBackup::Request MakeRequest(RemoteAccess& target) const {
    const ArchiveOption& source = Options.Source;
    const ArchiveOption& destination = Options.Target;
    DMS::ReplicateBackup::Request request;
    const LocationOption& from = source.GetLocationOption();
    request.SetSourceLocationUri(
        FindVaultUri(target, RequireValue(from.GetLocation(&target)), from.GetLogon()));
    if (source.GetLocationOption().GetCredentials())
      request.SetSourceLocationLogon(source.GetLocationOption().GetLogon());
    request.SetSourceArchiveName(RequireValue(source.GetArchiveName()));
    if (const auto password = source.GetPassword())
      request.SetArchivePassword(*password);
    if (const auto& ids = Options.Backups.Optional())
      request.SetSourceSliceKeys(ResolveBackupIds(target, source, *ids));

    request.SetTargetLocationUri(
        RequireValue(destination.GetLocationOption().GetLocation(&target)));
    if (destination.GetLocationOption().GetCredentials())
      request.SetTargetLocationLogon(destination.GetLocationOption().GetLogon());
    request.SetTargetArchiveName(RequireValue(destination.GetArchiveName()));
    if (const auto shown = destination.GetRawArchiveName())
      request.SetTargetArchiveDisplayName(*shown);
    if (Options.Full.IsEnabled()) {
      Staging::ChainLengthSlicing slicing;
      slicing.SetMaxValue(1);
      request.SetArchiveSlicing(slicing);
    }

    ConfigurationManagement::BackupConfiguration backup = GetProtectionConfiguration(target).Backup;
    Options.CacheFiles.CopyTo(backup.DiskBackup.CacheFSMeta);
    Options.HddSpeed.CopyTo(backup.DiskSpeed);
    Options.NetworkSpeed.CopyTo(backup.NetworkSpeed);
    request.SetBackupOptions(backup);
    request.SetOwnerID(target.GetOwnerId());
    return request;
  }
};

}  // namespace

constexpr ExecutorEntry ReplicateBackupExecutor = ExecutorOf<ReplicateBackupCommand, [] {
  return ExecutorInfo{.Name = "ReplicateBackupExecutor",
                      .Words = {"replicate", "backup"},
                      .Description = Msg::ReplicateBackupDescription,
                      .Parameters = Msg::ReplicateBackupParameters,
                      .Further = "backup"};
}>();

}  // namespace CommandLine
