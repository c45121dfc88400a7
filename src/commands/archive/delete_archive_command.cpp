#include "base/common/format.h"
#include "commands/archive/archive_deletion.h"
#include "commands/archive/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/view_factory.h"
#include "framework/utils/output_fields.h"
#include "messages/archive_commands.h"

namespace CommandLine {
namespace {

struct DeleteArchiveOptions {
  explicit DeleteArchiveOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive);
    ValidateArchiveOption(Archive);
  }

  /// Its --password is taken, and not needed.
  CommonArchiveOption Archive;
};

/// Tells, in place of the total time, which archive is gone: the archive as the line shows it, and
/// the location as the service may have resolved it.
class DeletedArchiveReporter final : public JobExecutionHandlerDecoratorBase {
public:
  DeletedArchiveReporter(JobExecutionHandler& inner, ViewFactory& views, OutputWriter& log,
                         std::u16string name, std::u16string location)
    : JobExecutionHandlerDecoratorBase(inner),
      Views(views),
      Log(log),
      Name(std::move(name)),
      Location(std::move(location)) {}

  void OnCompleted() override {
    WriteField(Log, "deleted_archive_name", OwnText(Name));
    WriteField(Log, "location", SentText(Location));
    Views.CreateTextView()->Write(
        OwnText(Format(Msg::DeletedArchive, Name) +
                Format(Msg::DeletedFromLocation, ShowSent(Views.GetShownLine(), Location))));
  }

private:
  ViewFactory& Views;
  OutputWriter& Log;
  const std::u16string Name;
  const std::u16string Location;
};

class DeleteArchiveCommand final : public CommandWith<DeleteArchiveOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    DeletedArchiveReporter reporter(handler, GetViewFactory(), GetOutputWriter(),
                                    Options.Archive.ShowArchiveName(),
                                    GetShownLocation(target, Options.Archive));
    Send(target, DeleteArchivesCommandId, MakeDeleteArchivesPlan(target, Options.Archive),
         reporter);
  }
};

}  // namespace

constexpr ExecutorEntry DeleteArchiveExecutor = ExecutorOf<DeleteArchiveCommand, [] {
  return ExecutorInfo{.Name = "DeleteArchiveExecutor",
                      .Words = {"delete", "archive"},
                      .Description = Msg::DeleteArchiveDescription,
                      .Parameters = Msg::DeleteArchiveParameters};
}>();

}  // namespace CommandLine
