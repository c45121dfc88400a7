#include "base/common/format.h"
#include "commands/restore/common/common_restore_command.h"
#include "commands/restore/common/restore_task.h"
#include "commands/restore/executors.h"
#include "commands/restore/file/file_restore_option_set.h"
#include "data/strings/obscurer_settings.h"
#include "domains/data_management/item_keys.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/utils/output_fields.h"
#include "framework/utils/value_text.h"
#include "interfaces/file_backup.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

using namespace Gtob::Restore;
using FileManagement::FileRestoreParams;

constexpr Common::Guid FileRestoreCommandId =
    Common::MakeGuid("1AACCAFC-603D-410C-94F8-F130B69C4A96");

/// Tells which activity a management server has started for the recovery.
class FileRestoreHandler final : public JobExecutionHandlerDecoratorBase {
public:
  FileRestoreHandler(JobExecutionHandler& inner, ViewFactory& views, OutputWriter& log)
    : JobExecutionHandlerDecoratorBase(inner), Views(views), Log(log) {}

  void OnResponse(const Por::Unit& response) override {
    const HmsResponse answer(response);
    if (!answer.HasRestoreActivity())
      return;
    const std::u16string activity = Utils::GuidToText(answer.GetRestoreActivity());
    // The text of a GUID, which the client writes itself.
    WriteField(Log, "restore_activity_id", OwnText(activity));
    Views.CreateTextView()->Write(OwnText(Format(Msg::RestoreActivityId, activity) + u'\n'));
    JobExecutionHandlerDecoratorBase::OnResponse(response);
  }

private:
  ViewFactory& Views;
  OutputWriter& Log;
};

/// A management server takes the recovery as a command message, and any other target as a task.
class FileRestoreCommand final : public CommonRestoreCommand {
public:
  explicit FileRestoreCommand(ExecutionContext& context)
    : CommonRestoreCommand(context), Options(context.GetOptions()) {
    CommonOptions.Validate();
  }

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    FileRestoreHandler reporter(handler, GetViewFactory(), GetOutputWriter());
    if (target.IsCentralizedTarget())
      SendAsMessage(target, reporter);
    else
      RunAsTask(target, reporter);
  }

private:
  void RunAsTask(RemoteAccess& target, JobExecutionHandler& handler) const {
    const ArchiveAccess backup = CommonOptions.GetArchiveAccess(target);
    const FileRestoreParams params = MakeParams(target, backup);
    const std::u16string destination = Options.GetDestinationPath(target);
    const Binding::RequestPtr recovery =
        FileManagement::FileBackupManager::MakeRestoreRequest(destination, backup.SliceUri, params);
    RunRestoreTask(target, *recovery, handler, CommonOptions.GetTaskRunSettings());
  }

  void SendAsMessage(RemoteAccess& target, JobExecutionHandler& handler) const {
    // The message has no place for them, so the excluded files would be overwritten too.
    Options.RefuseExclusions();

    const ArchiveAccess backup = CommonOptions.GetArchiveAccess(target);
    const FileRestoreParams params = MakeParams(target, backup);
    RestoreSpecification specification;
    specification.SetSettings(MakeSettings(backup, params));
    specification.SetUnits(MakeRestorationUnits(backup, params, Options.MakeFileMapping(target)));
    Send(target, FileRestoreCommandId, specification, handler);
  }

  FileRestoreParams MakeParams(RemoteAccess& target, const ArchiveAccess& backup) const {
    FileRestoreParams params{.PathList = Options.PreparePaths(target, backup)};
    CommonOptions.ApplyRegistryDefaults(target, params.FileRestoreOptions);
    CommonOptions.FillFileRestoreParams(params);
    Options.FillFileRestoreParams(params);
    return params;
  }

  static RestorationSettings MakeSettings(const ArchiveAccess& backup,
                                          const FileRestoreParams& params) {
    SliceAccess source;
    source.SetUri(backup.SliceUri);
    source.SetLocationCredentials(backup.LocationCredentials);
    source.SetPassword(backup.ArchivePassword);

    RestorationSettings settings;
    settings.SetSource(source);
    settings.SetConfiguration(params.FileRestoreOptions);
    return settings;
  }

  /// One for each path; there are no exclusions among them here.
  static std::vector<Restoration> MakeRestorationUnits(const ArchiveAccess& backup,
                                                       const FileRestoreParams& params,
                                                       const FileMapping& mapping) {
    std::vector<Restoration> units;
    for (const FileManagement::PathListItem& item : params.PathList) {
      Restoration& unit = units.emplace_back();
      unit.SetSubject(DMS::MakeSliceFileItemKey(backup.SliceUri, item.Path));
      unit.SetSettings(mapping);
    }
    return units;
  }

  const FileRestoreOptionSet Options;
};

}  // namespace
}  // namespace CommandLine::RestoreCommand

constexpr CommandLine::ExecutorEntry CommandLine::FileRestoreExecutor =
    ExecutorOf<RestoreCommand::FileRestoreCommand, [] {
      return ExecutorInfo{.Name = "FileRestoreExecutor",
                          .Words = {"recover", "file"},
                          .Description = Msg::FileRestoreDescription,
                          .Parameters = Msg::FileRestoreParameters,
                          .Further = "exclude file",
                          .Load = Serialization::LoadObscurerSettings};
    }>();
