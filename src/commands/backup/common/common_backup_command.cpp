#include "commands/backup/common/common_backup_command.h"

#include <algorithm>

#include "base/common/format.h"
#include "command_shared/listing/backup_information.h"
#include "command_shared/sal/backup_uri.h"
#include "commands/backup/common/common_backup_handler.h"
#include "commands/backup/common/created_backup_hold.h"
#include "domains/data_management/item_keys.h"
#include "domains/protection/protection_requests.h"
#include "files/file/file_error.h"
#include "files/uri/backup_address.h"
#include "files/uri/uri_utility.h"
#include "framework/addons_common/command_message.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/reads_before_work.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"
#include "interfaces/file.h"
#include "messages/backup_commands.h"
#include "messages/parameters.h"

namespace CommandLine::BackupCommand {
namespace {

using Gtob::Dto::ProtectionPlan;

/// The archive's name among the location, the machine and the archive of a backup's locator.
constexpr std::size_t ArchiveNameComponent = 2;

constexpr Common::Guid BackupCommandId = Common::MakeGuid("D332948D-A7A9-4E07-B76C-253DCF6E17FB");

/// "'B1', 'B3'": the backups' ids, as a script would read them from the output.
std::u16string IdsOf(std::span<const std::u16string> made) {
  std::vector<std::u16string> ids;
  for (const std::u16string& uri : made)
    ids.push_back(u'\'' + GetBackupLocatorComponent(uri) + u'\'');
  return Utils::Join(ids);
}

bool IsFolder(std::u16string_view location) {
  return !location.empty() && !Common::IsTapeLocation(location) &&
         !Common::NamesSecureZone(location) && !Common::IsOnlineLocation(location) &&
         !Common::IsRemovableLocation(location);
}

/// Creates the stage's folder if the machine says that there is none. Any other trouble with the
/// folder is left for the backup to report. The folder is named as `shown`, as the line shows it.
void CheckLocation(RemoteAccess& target, const Gtob::Dto::Stage& stage,
                   const std::u16string& shown) {
  using namespace FileManagement::FileManager;

  const std::u16string& uri = stage.LocationUri;
  if (!IsFolder(uri))
    return;
  FileManagement::Item folder;
  const Common::Error lookup =
      ExecuteRequest(MakeGetFileInfoRequest(uri, stage.LocationCredentials, {}, folder), target);
  if (!lookup.Find(FileSystem::Code::NotFound))
    return;
  const Common::Error creation = ExecuteRequest(
      MakeCreateDirectoryRequest(uri, stage.LocationCredentials, u".", folder), target);
  if (creation) {
    throw Common::Error(Code::CannotCreateLocation, Format(Msg::CannotCreateLocation, shown))
        .SetNested(creation);
  }
}

}  // namespace

CommonBackupCommand::CommonBackupCommand(ExecutionContext& context)
  : RequestExecutorBase(context),
    CommonOptions(context.GetOptions()),
    Printer(context.GetOutputWriter(), context.GetViewFactory()) {}

void CommonBackupCommand::Run(RemoteAccess& target, JobExecutionHandler& handler) const {
  // The plan's new id is what the activity of this backup, and of no other, carries back.
  ProtectionPlan plan{.ID = Common::CreateGuid(),
                      .Name = Format(Msg::BackupNowPlanName),
                      .Route = CommonOptions.BuildRoute(),
                      .Enabled = true};
  // What the plan needs is read first, and nothing of the backup is sent meanwhile.
  const Common::MessageId notBegun = Msg::InterruptedBeforeBackupPlan;
  const BackupOptions::Destinations destinations =
      ReadBeforeWork(notBegun, [&] { return CommonOptions.FindDestinations(target); });
  plan.Options.CommonParameters.BackupToFile = destinations.ToFile;
  RunBackup(target, handler, [&] {
    const Por::SharedUnit context = CommonOptions.MakeArchiveAccessUnit();
    EarlierBackups earlier = ReadBeforeWork(notBegun, [&] {
      CommonOptions.ApplyToProtectionOptions(target, plan.Options);
      plan.OwnerID = target.GetOwnerId();
      std::size_t place = 0;
      for (const Gtob::Dto::Stage& stage : plan.Route.Stages)
        CheckLocation(target, stage, destinations.Shown.at(place++).Location);
      CompletePlan(target, plan);
      // A backup that an archive held before the plan was sent is none that it makes. With
      // --async nothing is told as made, and nothing needs reading.
      return IsAsync() ? EarlierBackups()
                       : EarlierBackups::Read(
                             target, plan.Route, destinations, context,
                             [&](const Common::Error& left) { Printer.PrintWarning(left); });
    });

    CommonBackupHandler result(handler);
    const std::vector<std::u16string>& made = result.GetCreatedBackups();
    // What needs only the URIs is held before anything is read of the backups, so that one that
    // the service cannot describe is held too.
    const auto holdNamed = [&] {
      HoldNamedBackups(target, plan.Route, destinations, earlier, made, context);
      HoldCount(made, plan);
    };
    try {
      Send(target, BackupCommandId, *CreateArguments(plan), result);
    } catch (const Common::Error& error) {
      // Told to have been made all the same, as where the output fails once they are: but only
      // where they may be this command's. A look-up that fails leaves that unknown.
      try {
        holdNamed();
      } catch (const Common::Error& refusal) {
        if (refusal.GetCode() == Code::BackupNotMadeHere)
          throw;
      }
      ThrowIfMade(made, error);
      throw;
    }
    // Every backup named is held before any is printed, and its refusal is not wrapped in the
    // failure that names the backups as made: nothing of one that this command did not make is
    // told as its own. A look-up that fails meanwhile leaves the backups that the service reports
    // made, and told so, as any failure after the work is.
    std::vector<Described> described;
    try {
      holdNamed();
      for (const std::u16string& uri : made) {
        described.push_back(Describe(target, uri));
        if (described.back().Item)
          HoldMadeSince(result.GetStartTime(), *described.back().Item);
      }
    } catch (const Common::Error& error) {
      if (error.GetCode() != Code::BackupNotMadeHere)
        ThrowIfMade(made, error);
      throw;
    }
    try {
      for (const Described& backup : described)
        PrintCreatedBackup(plan.Route, destinations.Shown, backup);
    } catch (const Common::Error& error) {
      ThrowIfMade(made, error);
      throw;
    }
  });
}

/// Each stage makes one backup of each thing that makes one: more named than that are not all of
/// this command's, though each may lie where it would.
void CommonBackupCommand::HoldCount(std::span<const std::u16string> made,
                                    const ProtectionPlan& plan) const {
  const std::size_t makes = plan.Route.Stages.size() * CountBackedUp(plan);
  if (made.size() <= makes)
    return;
  throw Common::Error(Code::BackupNotMadeHere,
                      Format(Msg::MoreBackupsThanMade, made.size(), IdsOf(made), makes));
}

/// A backup that was made and then could not be told, as when the output is a full disk, still
/// fails the command, but a script that would try again, and make a second, learns which it was.
void CommonBackupCommand::ThrowIfMade(std::span<const std::u16string> made,
                                      const Common::Error& failure) {
  if (made.empty())
    return;
  throw Common::Error(Code::BackupMadeNotReported, Format(Msg::BackupMadeNotReported, IdsOf(made)))
      .SetNested(failure);
}

Por::SharedUnit CommonBackupCommand::CreateArguments(const ProtectionPlan& plan) const {
  Por::Unit data = Por::Serialization::SerializeToUnit(plan);
  data.AddProperty("SequenceNumber", 1u);
  data.AddProperty("BackupMethod", CommonOptions.GetBackupMethod());
  data.AddProperty("DataType", 0u);
  return Gtob::MakeProtectionNowRequest(data);
}

CommonBackupCommand::Described CommonBackupCommand::Describe(RemoteAccess& target,
                                                             const std::u16string& uri) const {
  Described backup{.Uri = uri};
  const Common::Error failure = target.GetItemProvider().ResolveItem(
      DMS::MakeSliceItemKey(uri), CommonOptions.MakeArchiveAccessUnit(), [&](Gtob::Gxt::Item item) {
        backup.Item = std::move(item);
        return false;
      });
  if (failure) {
    backup.Item.reset();
    backup.Failure = failure;
  }
  return backup;
}

void CommonBackupCommand::PrintCreatedBackup(const Gtob::Dto::DataRoute& route,
                                             std::span<const ShownStage> shown,
                                             const Described& backup) const {
  if (backup.Item) {
    Printer.PrintBackup(BackupInformation(*backup.Item));
    PrintTemplateArchive(route, shown, backup.Uri);
    return;
  }
  // The backup has been made, so the command succeeds; but a script that reads the backup's id
  // from the output is told why there is none. The URI is the service's, which no option gave.
  const std::u16string masked = MaskValue(backup.Uri);
  const Common::Error cause =
      backup.Failure ? backup.Failure
                     : Common::Error(Code::ItemNotResolved, Format(Msg::ItemNotResolved, masked));
  Printer.PrintWarning(
      Common::Error(Code::PathItemNotResolved, Format(Msg::BackupNotDescribed, masked))
          .SetNested(cause));
}

void CommonBackupCommand::PrintTemplateArchive(const Gtob::Dto::DataRoute& route,
                                               std::span<const ShownStage> shown,
                                               const std::u16string& uri) const {
  // A name that the backup reads as it stands, an extension left out, makes no other archive.
  const auto made =
      std::ranges::find_if(shown, [](const ShownStage& stage) { return !stage.Template.empty(); });
  if (made == shown.end())
    return;
  // The result has been held to name a backup of an archive of a stage.
  const std::optional<Common::BackupAddress> address = Common::ReadBackupAddress(uri);
  if (!address)
    return;
  // A stage's display name is its --arc as typed.
  const auto typed = [](const Gtob::Dto::Stage& stage) -> const std::u16string& {
    return stage.ArchiveDisplayName.empty() ? stage.ArchiveName : stage.ArchiveDisplayName;
  };
  const std::u16string& archive = address->Archive.Locator[ArchiveNameComponent];
  if (std::ranges::any_of(route.Stages,
                          [&](const Gtob::Dto::Stage& stage) { return typed(stage) == archive; }))
    return;
  // The backup's id and its archive's name are the service's; the template and the archive as
  // the line shows them.
  const Common::ShownLine& line = Printer.GetShownLine();
  Printer.PrintLine(OwnText(Format(Msg::BackupInTemplateArchive, ShowSent(line, address->Id),
                                   ShowSent(line, archive), made->Template, made->Archive)));
}

}  // namespace CommandLine::BackupCommand
