#include "base/common/format.h"
#include "commands/system/activity_log.h"
#include "commands/system/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/file_opener.h"
#include "framework/host_api/view_factory.h"
#include "framework/options/location_option.h"
#include "framework/options/option_checks.h"
#include "framework/options/value_options.h"
#include "framework/utils/output_fields.h"
#include "messages/command_utils.h"
#include "messages/parameters.h"
#include "messages/system_commands.h"

namespace CommandLine {
namespace {

using Common::Error;

/// An activity's GUID, and the text that named it, which is what the command shows.
struct TypedGuid {
  Common::Guid Value;
  std::u16string Text;
};

TypedGuid ReadTypedGuid(std::u16string_view text, const Common::ShownOnAsking& shown) {
  return {ConvertOptionValueToStrictGuid(text, shown), std::u16string(text)};
}

struct GetLogOptions {
  explicit GetLogOptions(OptionSource& source) : File("loc", source) {
    Consume(source, File, Id);
    RequireNonEmpty(File, Code::MissingArgument);
    if (!Id.IsGiven())
      throw Error(Code::MissingArgument, Format(Msg::ParameterNotDefined, Id.GetName()));
  }

  /// The file to write, which is replaced whole.
  CommonLocationOption File;
  /// A mistyped activity is refused here, before its file is opened.
  ValueOption<TypedGuid, ReadTypedGuid> Id{"id"};
};

/// Saves the log of one activity as an XML document. The activity is told first, so that it is
/// shown even when the export fails; the file only once it holds the log, so that a script is
/// never told of a file that was not written. The rows are written as they come, into a new file
/// that replaces the old one once the last has come: a failed page leaves the old file.
class GetLogCommand final : public CommandWith<GetLogOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::u16string& id = Options.Id.Value().Text;
    const std::u16string location = Options.File.GetUri();
    // As the line shows it: the location may be an address with a password in it.
    const std::u16string shown = Options.File.ShownValue();
    // Read as a GUID, so it holds nothing but a GUID's letters.
    WriteField(GetOutputWriter(), "id", OwnText(id));
    const auto view = GetViewFactory().CreateTextView();
    view->Write(OwnText(Format(Msg::GetLogActivity, id)));

    Context.GetFileOpener().ReplaceFile(
        {location, shown}, Options.File.GetCredentials().value_or(Common::Credentials()),
        [&](o_file& file) {
          LogFileWriter log(file, GetViewFactory().GetShownLine());
          ExportActivityLog(target, Options.Id.Value().Value, log);
          log.Finish();
        });
    WriteField(GetOutputWriter(), "log_file", OwnText(shown));
    view->Write(OwnText(Format(Msg::GetLogFile, shown)));
  }
};

}  // namespace

constexpr ExecutorEntry GetLogExecutor = ExecutorOf<GetLogCommand, [] {
  return ExecutorInfo{.Name = "GetLogExecutor",
                      .Words = {"get", "log"},
                      .Description = Msg::GetLogDescription,
                      .Parameters = Msg::GetLogParameters};
}>();

}  // namespace CommandLine
