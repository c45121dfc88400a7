#include "core/common/address_password.h"
#include "core/common/format.h"
#include "enterprise/command_line/addons_common/command_message.h"
#include "enterprise/command_line/addons_common/executor_of.h"
#include "enterprise/command_line/klt5/commands/archive/executors.h"
#include "enterprise/command_line/sal/archive_resolution.h"
#include "enterprise/command_line/sal/backup_uri.h"
#include "enterprise/command_support/host_api/view_factory.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/execute_request.h"
#include "enterprise/command_support/utils/one_answer.h"
#include "enterprise/command_support/utils/output_fields.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "enterprise/command_support/utils/time_text.h"
#include "interfaces/archive.h"
#include "messages/archive_commands.h"
#include "types/archive_operations.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ConvertToFullCommandId =
    Common::MakeGuid("FAE3B26E-5235-44F9-B574-41548CB1BD93");

struct ConvertFullOptions {
  explicit ConvertFullOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive, Backup);
    ValidateArchiveOption(Archive);
  }

  CommonArchiveOption Archive;
  /// Empty or not given, it is the newest.
  TextOption Backup{"backup"};
};

/// A description of the backup asked about is held to it: the date shown is that of the backup
/// converted, or none when the service describes no backup.
struct DescriptionErrors {
  static std::u16string UriOf(const ArchiveManagement::SliceInfo& backup) {
    return Common::MaskAddressPassword(backup.SliceUri);
  }

  Common::Error Contradicted(const std::u16string& asked,
                             const ArchiveManagement::SliceInfo& described) const {
    return Common::Error(Code::ArchiveAnswerContradicted,
                         Format(Msg::BackupDescribedAsAnother, Common::MaskAddressPassword(asked),
                                UriOf(described)));
  }
  Common::Error Ambiguous(const std::u16string& asked,
                          const std::vector<ArchiveManagement::SliceInfo>& described) const {
    std::vector<std::u16string> uris;
    for (const ArchiveManagement::SliceInfo& backup : described)
      uris.push_back(UriOf(backup));
    return Common::Error(Code::ArchiveAnswerContradicted,
                         Format(Msg::BackupDescribedAsAnother, Common::MaskAddressPassword(asked),
                                Utils::Join(uris)));
  }
  /// Never asked: no description gives no date.
  Common::Error Missing(const std::u16string& asked) const { return Ambiguous(asked, {}); }
};

class ConvertFullCommand final : public CommandWith<ConvertFullOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const override {
    const std::u16string backup =
        ResolveBackupUriForOption(target, Options.Archive, Options.Backup, Reindexing::First);
    Describe(target, backup);
    const DMS::ConvertToFullPlan plan{
        .Targets = {backup},
        .ArchivePassword = Options.Archive.GetPassword().value_or(u""),
        .LocationCredentials = Options.Archive.GetLocationOption().GetLogon()};
    Send(target, ConvertToFullCommandId, plan, handler);
  }

private:
  /// Tells which backup it converts, before it asks for that.
  void Describe(RemoteAccess& target, const std::u16string& backup) const {
    std::vector<ArchiveManagement::SliceInfo> found;
    Call(target, ArchiveManagement::ArchiveManager::MakeGetSlicesInfoRequest(
                     {backup}, Options.Archive.GetPassword().value_or(u""),
                     Options.Archive.GetLocationOption().GetLogon(), {}, found));
    const std::u16string date =
        found.empty() ? u""
                      : Utils::FormatDateTime(OneAnswer(
                                                  std::move(found), backup,
                                                  [](const ArchiveManagement::SliceInfo& each) {
                                                    return each.SliceUri;
                                                  },
                                                  DescriptionErrors())
                                                  .CreationTime);
    std::u16string id = GetBackupLocatorComponent(backup);
    if (id.empty())
      id = backup;
    WriteField(GetOutputWriter(), "backup_id", id);
    WriteField(GetOutputWriter(), "backup_date", date);
    GetViewFactory().CreateTextView()->Write(Format(Msg::ConvertingToFull, id, date));
  }
};

}  // namespace

constexpr ExecutorEntry ConvertFullExecutor =
    ExecutorOf<ConvertFullCommand>({.Name = "ConvertToFullExecutor",
                                    .Words = {"convert", "full"},
                                    .Description = Msg::ConvertFullDescription,
                                    .Parameters = Msg::ConvertFullParameters});

}  // namespace CommandLine
