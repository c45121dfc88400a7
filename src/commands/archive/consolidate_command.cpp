#include <algorithm>

#include "base/common/format.h"
#include "base/common/strict_conversion.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "commands/archive/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/archive_option.h"
#include "framework/options/location_option.h"
#include "framework/options/value_options.h"
#include "framework/utils/error_codes.h"
#include "machine_lookups/location_lookup.h"
#include "messages/archive_commands.h"
#include "types/archive_operations.h"

namespace CommandLine {
namespace {

using namespace DMS::ConsolidateArchive;

constexpr Common::Guid ConsolidateCommandId =
    Common::MakeGuid("4FAF9C9D-0C97-4ffb-A3A7-07A1E1412782");

struct ConsolidateOptions {
  explicit ConsolidateOptions(OptionSource& source) : Source(source) {
    Consume(source, Source, Backups, Target);
    // The consolidated archive would go to a folder of the service's choosing.
    RequireAbsolutePath(Target.GetOwnLocationOption());
    // "--backup=" names no backup to keep, which must not read as keeping the newest alone.
    if (Backups.IsGiven() && Backups.Value().empty())
      ConvertOptionValueToStrictGuid(u"", Common::ShownAlready(Common::ShownValue(u"")));
  }

  CommonArchiveOption Source;
  /// The backups to keep. Every other is deleted, so each id must be whole: none at all keeps the
  /// newest alone.
  StrictGuidListOption Backups{"backup"};
  SourceBasedArchiveOption Target{Source, SourceBasedArchiveOption::RawName::OwnOrSource};
};

/// Throws when the option has no name or no location.
ArchiveInformation MakeArchiveInformation(const ArchiveOption& archive, RemoteAccess& target) {
  ArchiveInformation information;
  information.SetName(RequireValue(archive.GetArchiveName()));
  if (const auto password = archive.GetPassword())
    information.SetPassword(*password);
  const LocationOption& location = archive.GetLocationOption();
  information.SetLocation(
      FindVaultUri(target, RequireValue(location.GetLocation(&target)), location.GetLogon()));
  if (location.GetCredentials())
    information.SetCredentials(location.GetLogon());
  return information;
}

/// The service keeps the backups that it is told and deletes the others: an id that is no backup
/// of the archive would have it keep nothing that the user meant. So each is looked up first.
void RequireBackups(RemoteAccess& target, const ArchiveOption& archive,
                    const std::vector<Common::Guid>& ids) {
  std::vector<Common::Guid> present;
  for (const std::u16string& uri : ResolveArchiveSlices(target, archive)) {
    try {
      present.push_back(Common::ToGuid(GetBackupLocatorComponent(uri)));
    } catch (const Common::Error&) {
      // The id of this backup is no GUID, so no --backup names it.
    }
  }
  for (const Common::Guid& id : ids) {
    if (std::ranges::find(present, id) == present.end())
      throw Common::Error(Code::BackupNotFound, Format(Msg::BackupToKeepNotFound, id));
  }
}

class ConsolidateCommand final : public CommandWith<ConsolidateOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const std::vector<Common::Guid> kept = Options.Backups.ValueOr({});
    if (!kept.empty())
      RequireBackups(target, Options.Source, kept);
    ConsolidateRequest request;
    request.SetSource(MakeArchiveInformation(Options.Source, target));
    request.SetTarget(MakeArchiveInformation(Options.Target, target));
    SliceIdsToKeep slices;
    slices.SetIdentifiers(kept);
    request.SetSlices(slices);
    Send(target, ConsolidateCommandId, request, handler);
  }
};

}  // namespace

constexpr ExecutorEntry ConsolidateExecutor = ExecutorOf<ConsolidateCommand, [] {
  return ExecutorInfo{.Name = "ConsolidateExecutor",
                      .Words = {"consolidate", "backup"},
                      .Description = Msg::ConsolidateDescription,
                      .Parameters = Msg::ConsolidateParameters,
                      .Further = "backup"};
}>();

}  // namespace CommandLine
