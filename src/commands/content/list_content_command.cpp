#include <optional>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "command_shared/sal/slice_info.h"
#include "commands/content/content_error_codes.h"
#include "commands/content/content_options.h"
#include "commands/content/executors.h"
#include "commands/content/list_content_addon.h"
#include "domains/data_management/item_keys.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/item_ids.h"
#include "framework/utils/output_fields.h"
#include "framework/utils/string_utils.h"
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

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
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
    // The client's own name of the type that the service gave.
    WriteField(GetOutputWriter(), "type", OwnText(type));
    GetViewFactory().CreateTextView()->Write(OwnText(Format(Msg::ArchiveTypeLine, type)));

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

  /// The URI of the one backup that --backup names, in exactly this letter case, or of the one
  /// that the service lists last. Two backups of the id name neither.
  std::u16string FindBackup(RemoteAccess& target, const Gtob::Gxt::ItemKey& archive,
                            const Por::SharedUnit& context) const {
    const std::u16string wanted = Options.GetBackup();
    std::vector<std::u16string> chosen;
    const Error failure =
        target.GetItemProvider().BrowseChildren(archive, context, [&](const Item& backup) {
          std::u16string uri = Sal::GetBackupUri(backup);
          if (wanted.empty())
            chosen = {std::move(uri)};
          else if (IsSameItemId(GetBackupLocatorComponent(uri), wanted))
            chosen.push_back(std::move(uri));
          return false;
        });
    if (failure)
      throw Error(Code::CannotListBackups, Msg::CannotListBackups).SetNested(failure);
    const Common::AnswerErrors errors{
        .Missing =
            [&](const std::u16string&) {
              return wanted.empty() ? Error(Code::NoBackups, Msg::NoBackupsInArchive)
                                    : Error(Code::BackupNotFound, Msg::BackupIdNotFound);
            },
        .Ambiguous =
            [&](const std::u16string&, const std::vector<std::u16string>& all) {
              std::vector<std::u16string> uris;
              for (const std::u16string& uri : all)
                uris.push_back(Common::MaskAddressPassword(uri));
              // The addresses are the service's, and may echo what the line keeps back.
              return Error(Code::ArchiveAnswerContradicted,
                           Format(Msg::BackupIdAmbiguous, Options.ShowBackup(),
                                  ShowSent(GetViewFactory().GetShownLine(), Utils::Join(uris))));
            }};
    return Common::TheOne(std::move(chosen), wanted, errors);
  }

  const std::vector<std::unique_ptr<ContentViewStrategy>> Strategies;
};

}  // namespace

constexpr ExecutorEntry ListContentExecutor = ExecutorOf<ListContentCommand, [] {
  return ExecutorInfo{.Name = "ListContentExecutor",
                      .Words = {"list", "content"},
                      .Description = Msg::ListContentDescription,
                      .Parameters = Msg::ListContentParameters};
}>();

}  // namespace CommandLine
