#include <optional>

#include "base/common/format.h"
#include "command_shared/sal/archive_info.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "command_shared/sal/hsz_error_codes.h"
#include "command_shared/sal/slice_info.h"
#include "commands/hsz/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/archive_option.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/output_fields.h"
#include "messages/hsz_commands.h"
#include "messages/sal.h"
#include "types/archive_operations.h"

namespace CommandLine {
namespace {

/// Backups are deleted by the operation that deletes them from any archive.
constexpr Common::Guid DeleteBackupCommandId =
    Common::MakeGuid("08BE2B76-A95F-4FD4-AC32-AF26210E3A33");

/// A backup that may be deleted.
struct Candidate {
  std::u16string Id;
  std::u16string SliceUri;
  std::int64_t CreationTime = 0;
};

/// Reports the backup once the machine has deleted it.
class DeletionReporter final : public JobExecutionHandlerDecoratorBase {
public:
  DeletionReporter(JobExecutionHandler& inner, ViewFactory& views, OutputWriter& output,
                   std::u16string backup)
    : JobExecutionHandlerDecoratorBase(inner),
      Views(views),
      Output(output),
      Backup(std::move(backup)) {}

  void OnCompleted() override {
    // The backup's id is the service's.
    WriteField(Output, "deleted_backup_id", SentText(Backup));
    Views.CreateTextView()->Write(
        OwnText(Format(Msg::HszBackupDeleted, ShowSent(Views.GetShownLine(), Backup))));
    JobExecutionHandlerDecoratorBase::OnCompleted();
  }

private:
  ViewFactory& Views;
  OutputWriter& Output;
  const std::u16string Backup;
};

struct DeleteHszFilesOptions {
  explicit DeleteHszFilesOptions(OptionSource& source) {
    Consume(source, Archive);
    ValidateArchiveOption(Archive);
  }

  HszArchiveOption Archive;
};

/// Deletes the newest backup of an archive in the zone, unless it is the archive's only one.
class DeleteHszFilesCommand final : public CommandWith<DeleteHszFilesOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const ArchiveAddress address = GetArchiveAddress(target, Options.Archive);
    const Por::SharedUnit context = MakeArchiveAccessOptions(Options.Archive);

    const Gtob::Gxt::ItemKey archive =
        FindArchiveItem(target, address, Reindexing::First, context).ID;

    std::size_t count = 0;
    std::optional<Candidate> newest;
    const Common::Error browsed =
        target.GetItemProvider().BrowseChildren(archive, context, [&](const Gtob::Gxt::Item& item) {
          const Sal::SliceInfo info = Sal::CreateSliceInfo(item);
          // The backup deleted and the one reported are the same, read from one URI.
          std::u16string uri = Sal::GetBackupUri(item);
          ++count;
          // Of backups made at the same time, the one delivered last counts as the newer.
          if (!newest || info.CreationTime >= newest->CreationTime)
            newest = Candidate{.Id = GetBackupLocatorComponent(uri),
                               .SliceUri = std::move(uri),
                               .CreationTime = info.CreationTime};
          return false;
        });
    if (browsed)
      throw Common::Error(Code::CannotListBackups, Msg::HszBackupListUnavailable)
          .SetNested(browsed);
    // An archive keeps at least one backup.
    if (count < 2)
      return;

    DMS::DeleteSlicesCommand::Argument argument;
    argument.SetArchivePassword(address.Password);
    argument.SetLocationCredentials(address.Credentials);
    argument.SetSlices({newest->SliceUri});
    DeletionReporter reporter(handler, GetViewFactory(), GetOutputWriter(), newest->Id);
    Send(target, DeleteBackupCommandId, argument, reporter);
  }
};

}  // namespace

constexpr ExecutorEntry DeleteHszFilesExecutor = ExecutorOf<DeleteHszFilesCommand, [] {
  return ExecutorInfo{.Name = "DeleteHSZFilesExecutor",
                      .Words = {"delete", "hsz_files"},
                      .Description = Msg::DeleteHszFilesDescription,
                      .Parameters = Msg::DeleteHszFilesParameters};
}>();

}  // namespace CommandLine
