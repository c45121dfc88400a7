#include <optional>

#include "core/common/format.h"
#include "enterprise/command_line/klt5/commands/content/content_error_codes.h"
#include "enterprise/command_line/klt5/commands/content/content_options.h"
#include "enterprise/command_line/klt5/commands/content/executors.h"
#include "enterprise/command_line/klt5/commands/content/list_content_addon.h"
#include "enterprise/command_line/sal/archive_resolution.h"
#include "enterprise/command_line/sal/backup_uri.h"
#include "enterprise/command_support/addons_common/executor_of.h"
#include "enterprise/command_support/utils/output_fields.h"
#include "enterprise/managers/dms/item_keys.h"
#include "messages/archive_commands.h"
#include "messages/content_commands.h"
#include "messages/sal.h"

namespace CommandLine {
namespace {

using Common::Error;
using Gtob::Gxt::Item;

/// Shows one backup of the archive that `--loc` and `--arc` name, through every add-on that can.
class ListContentCommand final : public CommandWith<ContentOptions, SingleRequestExecutor> {
public:
  explicit ListContentCommand(ExecutionContext& context)
    : CommandWith(context),
      Strategies(CreateViewStrategies(context.GetAddonSource(), context.GetOptions(),
                                      context.GetViewFactory())) {}

  void Run(RemoteAccess& target, JobExecutionHandler&) const override {
    const Por::SharedUnit context = MakeArchiveAccessOptions(Options.Archive);
    const Reindexing reindexing =
        Options.Recreate.IsEnabled() ? Reindexing::First : Reindexing::Skip;
    const ArchiveAddress address = GetArchiveAddress(target, Options.Archive);
    ShowArchive(target, ArchiveInformation(FindArchiveItem(target, address, reindexing, context)),
                context);
  }

private:
  /// Shows nothing but the archive's type when no add-on shows the archive.
  void ShowArchive(RemoteAccess& target, const ArchiveInformation& archive,
                   const Por::SharedUnit& context) const {
    const std::u16string type = archive.GetTypeText();
    WriteField(GetOutputWriter(), "type", type);
    GetViewFactory().CreateTextView()->Write(Format(Msg::ArchiveTypeLine, type));

    const ArchiveInformation::TextMap attributes = archive.GetAttributes();
    std::vector<std::unique_ptr<ContentPrinter>> printers;
    for (const auto& strategy : Strategies) {
      if (auto printer =
              strategy->GetContentPrinter(archive.GetType(), attributes, target.GetItemProvider(),
                                          Options.GetContentType(), context))
        printers.push_back(std::move(printer));
    }
    if (printers.empty())
      return;

    const std::u16string backup = FindBackup(target, archive.GetKey(), context);
    for (const auto& printer : printers) {
      try {
        printer->Print(backup, Options.GetContentPath());
      } catch (const Error& failure) {
        throw Error(Code::CannotGetBackupContent, Msg::CannotGetBackupContent).SetNested(failure);
      }
    }
  }

  /// The URI of the backup that --backup names, in exactly this letter case, or of the one that
  /// the service lists last.
  std::u16string FindBackup(RemoteAccess& target, const Gtob::Gxt::ItemKey& archive,
                            const Por::SharedUnit& context) const {
    const std::u16string wanted = Options.GetBackup();
    std::optional<std::u16string> chosen;
    const Error failure =
        target.GetItemProvider().BrowseChildren(archive, context, [&](const Item& backup) {
          std::u16string uri = DMS::GetSliceUri(backup.ID);
          const bool isWanted = !wanted.empty() && GetBackupLocatorComponent(uri) == wanted;
          if (wanted.empty() || isWanted)
            chosen = std::move(uri);
          return isWanted;
        });
    if (failure)
      throw Error(Code::CannotListBackups, Msg::CannotListBackups).SetNested(failure);
    if (!chosen && wanted.empty())
      throw Error(Code::NoBackups, Msg::NoBackupsInArchive);
    if (!chosen)
      throw Error(Code::BackupNotFound, Msg::BackupIdNotFound);
    return *chosen;
  }

  const std::vector<std::unique_ptr<ContentViewStrategy>> Strategies;
};

}  // namespace

constexpr ExecutorEntry ListContentExecutor =
    ExecutorOf<ListContentCommand>({.Name = "ListContentExecutor",
                                    .Words = {"list", "content"},
                                    .Description = Msg::ListContentDescription,
                                    .Parameters = Msg::ListContentParameters});

}  // namespace CommandLine
