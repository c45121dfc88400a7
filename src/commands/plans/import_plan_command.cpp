#include "base/common/credentials.h"
#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "commands/plans/executors.h"
#include "files/file/file_error.h"
#include "files/file/io_request.h"
#include "files/file/whole_file.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/file_opener.h"
#include "framework/options/location_option.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "messages/plan_commands.h"
#include "requests/plan_exchange/plan_exchange.h"
#include "requests/wire/errors.h"

namespace CommandLine {
namespace {

/// Plans are imported into a management server, whichever service is asked.
constexpr std::string_view ImportPath = "/api/hms/backup/plan_operations/import";

struct ImportPlanOptions {
  explicit ImportPlanOptions(OptionSource& source) {
    Consume(source, Location);
    if (Location.GetUri().empty())
      throw MakeMissingParameterError("loc");
  }

  /// A file of this machine. Credentials given with it are taken and not needed.
  CommonLocationOption Location{"loc"};
};

/// A device, a pipe or a folder tells no size that can be trusted, or none at all. What is opened
/// is looked at, rather than the path beforehand, which may lead elsewhere by then. The refusal
/// quotes the location as `shown`.
void RequireRegularFile(i_file& file, std::u16string_view shown) {
  FileSystem::GetEntryTypeRequest kind;
  file.IOCTL(kind);
  file.ThrowIfFailed();
  if (kind.Type != entry_type::Regular)
    throw Common::Error(Code::InvalidValue, Format(Msg::PlanFileNotRegular, shown));
}

/// The whole file, which must fit one request. A file that tells its size is refused before it is
/// read when it is too large, and fails with Code::EndOfFile when it holds less than it told.
std::vector<std::uint8_t> ReadPlanFile(i_file& file) {
  auto* const sized = dynamic_cast<sized_file*>(&file);
  if (sized == nullptr) {
    const std::optional<std::string> content = FileSystem::ReadUpTo(file, Binding::MaxRestFileSize);
    if (!content)
      throw Ipc::TooLarge(Binding::MaxRestFileSize + 1, Binding::MaxRestFileSize);
    return std::vector<std::uint8_t>(content->begin(), content->end());
  }
  const std::uint64_t size = sized->GetSize();
  file.ThrowIfFailed();
  if (size > Binding::MaxRestFileSize)
    throw Ipc::TooLarge(size, Binding::MaxRestFileSize);
  std::vector<std::uint8_t> content(size);
  std::size_t taken = 0;
  while (taken < content.size()) {
    const std::size_t count = file.Read(content.data() + taken, content.size() - taken);
    if (count == 0)
      break;
    taken += count;
  }
  file.ThrowIfFailed();
  if (taken < content.size())
    throw FileSystem::MakeError(FileSystem::Code::EndOfFile);
  return content;
}

class ImportPlanCommand final : public CommandWith<ImportPlanOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::u16string location = Options.Location.GetUri();
    const std::u16string shown = Options.Location.ShownValue();
    // Not opened so as to wait: a pipe would hold the command until somebody wrote to it.
    const std::unique_ptr<i_file> file = Context.GetFileOpener().OpenWithoutWaiting(
        {location, shown}, Options.Location.GetCredentials().value_or(Common::Credentials()));
    RequireRegularFile(*file, shown);
    // The name is the path as it was typed; the service reads the type from the content.
    const Binding::RestFilePart plan{.FieldName = "dummyFieldName",
                                     .FileName = Common::Utf16ToUtf8(location),
                                     .ContentType = "application/json",
                                     .Content = ReadPlanFile(*file)};
    RequireSuccess(target.SendRestFileRequest({.Path = std::string(ImportPath)}, plan));
  }
};

}  // namespace

constexpr ExecutorEntry ImportPlanExecutor = ExecutorOf<ImportPlanCommand, [] {
  return ExecutorInfo{.Name = "ImportPlanExecutor",
                      .Words = {"import", "plan"},
                      .Description = Msg::ImportPlanDescription,
                      .Parameters = Msg::ImportPlanParameters,
                      .Load = OpenPlanExchange};
}>();

}  // namespace CommandLine
