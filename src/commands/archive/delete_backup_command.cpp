#include <algorithm>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "commands/archive/archive_deletion.h"
#include "commands/archive/executors.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/utils/output_fields.h"
#include "messages/archive_commands.h"
#include "messages/options.h"

namespace CommandLine {
namespace {

constexpr Common::Guid DeleteSlicesCommandId =
    Common::MakeGuid("08BE2B76-A95F-4FD4-AC32-AF26210E3A33");

struct DeleteBackupOptions {
  explicit DeleteBackupOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive, Backups);
    ValidateArchiveOption(Archive);
    // Without it nothing would be chosen, and an empty deletion sent.
    if (!Backups.IsGiven()) {
      throw Common::Error(Code::MissingArgument,
                          Format(Msg::ParameterNotProvided, Backups.GetName()));
    }
  }

  CommonArchiveOption Archive;
  /// An empty id is the newest backup.
  TextListOption Backups{"backup"};
};

/// Tells, once the service has deleted them, which backups are gone. The URIs are the service's,
/// without the password that a location's address may carry, and so is the location, which it may
/// have resolved; the archive is as the line shows it.
class DeletedBackupsReporter final : public JobExecutionHandlerDecoratorBase {
public:
  /// With `archiveDeleted` it also tells that the archive itself is gone.
  DeletedBackupsReporter(JobExecutionHandler& inner, ViewFactory& views, OutputWriter& log,
                         std::vector<std::u16string> backups, std::u16string archive,
                         std::u16string location, bool archiveDeleted)
    : JobExecutionHandlerDecoratorBase(inner),
      Views(views),
      Log(log),
      Backups(std::move(backups)),
      Archive(std::move(archive)),
      Location(std::move(location)),
      ArchiveDeleted(archiveDeleted) {}

  void OnResponse(const Por::Unit&) override {}

  void OnCompleted() override {
    for (const std::u16string& backup : Backups)
      WriteField(Log, "deleted_backup_id", SentText(backup));
    WriteField(Log, "archive_name", OwnText(Archive));
    WriteField(Log, "location", SentText(Location));
    if (ArchiveDeleted)
      WriteField(Log, "deleted_archive_name", OwnText(Archive));

    std::u16string text;
    for (const std::u16string& backup : Backups)
      text += Format(Msg::DeletedBackup, ShowSent(Views.GetShownLine(), backup));
    text += Format(Msg::BackupsArchive, Archive) +
            Format(Msg::DeletedFromLocation, ShowSent(Views.GetShownLine(), Location));
    if (ArchiveDeleted)
      text += Format(Msg::DeletedArchive, Archive);
    Views.CreateTextView()->Write(OwnText(std::move(text)));
    JobExecutionHandlerDecoratorBase::OnCompleted();
  }

private:
  ViewFactory& Views;
  OutputWriter& Log;
  const std::vector<std::u16string> Backups;
  const std::u16string Archive;
  const std::u16string Location;
  const bool ArchiveDeleted;
};

/// Each machine looks its own backups up. When the user names them all, the archive goes too.
class DeleteBackupCommand final : public CommandWith<DeleteBackupOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    // The archive deleted with its last backups is the one whose backups were counted, not one
    // looked up again.
    const ArchiveBackups found = ResolveArchiveBackups(target, Options.Archive);
    const std::vector<std::u16string>& all = found.Backups;
    std::vector<Common::TypedText> ids = Options.Backups.Value();
    if (ids.empty())
      ids.emplace_back();  // the newest
    std::vector<std::u16string> chosen;
    for (const Common::TypedText& id : ids)
      chosen.push_back(GetSliceURIBySliceID(id.Typed(), all));

    std::vector<std::u16string> shown;
    for (const std::u16string& uri : chosen)
      shown.push_back(Common::MaskAddressPassword(uri));
    const bool allChosen = std::ranges::all_of(all, [&](const std::u16string& uri) {
      return std::ranges::find(chosen, uri) != chosen.end();
    });
    DeletedBackupsReporter reporter(handler, GetViewFactory(), GetOutputWriter(), shown,
                                    Options.Archive.ShowArchiveName(),
                                    GetShownLocation(target, Options.Archive), allChosen);
    if (allChosen) {
      Send(target, DeleteArchivesCommandId,
           MakeDeleteArchivesPlan(found.ArchiveUri, Options.Archive), reporter);
      return;
    }
    DMS::DeleteSlicesCommand::Argument argument;
    argument.SetArchivePassword(Options.Archive.GetPassword().value_or(u""));
    argument.SetLocationCredentials(Options.Archive.GetLocationOption().GetLogon());
    argument.SetSlices(chosen);
    Send(target, DeleteSlicesCommandId, argument, reporter);
  }
};

}  // namespace

constexpr ExecutorEntry DeleteBackupExecutor = ExecutorOf<DeleteBackupCommand, [] {
  return ExecutorInfo{.Name = "DeleteBackupExecutor",
                      .Words = {"delete", "backup"},
                      .Description = Msg::DeleteBackupDescription,
                      .Parameters = Msg::DeleteBackupParameters,
                      .Further = "backup",
                      .Load = Serialization::LoadObscurerSettings};
}>();

}  // namespace CommandLine
