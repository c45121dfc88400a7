#include "base/common/address_password.h"
#include "base/common/format.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "commands/archive/executors.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/output_fields.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/time_text.h"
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

/// The date of the backup, as the service describes it: empty when it describes none. The
/// request holds its answer to the backup asked, for the date shown must be that of the backup
/// converted: a description of another backup, or two of this one, fail it.
std::u16string DateOf(const std::vector<ArchiveManagement::SliceInfo>& described) {
  return described.empty() ? u"" : Utils::FormatDateTime(described.front().CreationTime);
}

class ConvertFullCommand final : public CommandWith<ConvertFullOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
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
    const std::u16string date = DateOf(found);
    std::u16string id = GetBackupLocatorComponent(backup);
    if (id.empty())
      id = backup;
    // The id is the service's; the date is written by the client from the service's time.
    WriteField(GetOutputWriter(), "backup_id", SentText(id));
    WriteField(GetOutputWriter(), "backup_date", OwnText(date));
    GetViewFactory().CreateTextView()->Write(OwnText(
        Format(Msg::ConvertingToFull, ShowSent(GetViewFactory().GetShownLine(), id), date)));
  }
};

}  // namespace

constexpr ExecutorEntry ConvertFullExecutor = ExecutorOf<ConvertFullCommand, [] {
  return ExecutorInfo{.Name = "ConvertToFullExecutor",
                      .Words = {"convert", "full"},
                      .Description = Msg::ConvertFullDescription,
                      .Parameters = Msg::ConvertFullParameters,
                      .Load = Serialization::LoadObscurerSettings};
}>();

}  // namespace CommandLine
