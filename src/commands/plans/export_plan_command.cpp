#include <algorithm>
#include <cctype>

#include "base/common/credentials.h"
#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "commands/plans/executors.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/file_opener.h"
#include "framework/options/location_option.h"
#include "framework/options/value_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "messages/plan_commands.h"
#include "messages/report_reads.h"
#include "requests/plan_exchange/plan_exchange.h"

namespace CommandLine {
namespace {

/// A management server exports its own plans, by their ids.
constexpr std::string_view CentralizedExportPath = "/api/hms/backup/plan_operations/export";
/// A managed machine gives one of its plans at this path and the plan's id.
constexpr std::string_view ManagedPlanPath = "/api/mms/backup/plans/";

struct ExportPlanOptions {
  explicit ExportPlanOptions(OptionSource& source) {
    Consume(source, Id, Location);
    if (!Id.IsGiven())
      throw MakeMissingParameterError("id");
    if (Location.GetUri().empty())
      throw MakeMissingParameterError("loc");
  }

  StrictGuidOption Id{"id"};
  /// A file of this machine. Credentials given with it are taken and not needed.
  CommonLocationOption Location{"loc"};
};

/// Whether the id that a plan writes, bare or in braces, in either case, is the one asked.
bool IsId(std::string_view written, const Common::Guid& asked) {
  if (written.size() == 38 && written.front() == '{' && written.back() == '}')
    written = written.substr(1, 36);
  const std::string id = Common::GuidToString(asked);
  return std::ranges::equal(written, id, [](char one, char other) {
    return std::toupper(static_cast<unsigned char>(one)) == other;
  });
}

/// A plan that names another id than the one asked is another plan: it is not written under the
/// name of this one. One that names none is taken as it is.
void RequireAskedPlan(const LaidOutPlan& plan, const Common::Guid& asked) {
  if (!plan.Id || IsId(*plan.Id, asked))
    return;
  throw Common::Error(Code::AnswerContradicted,
                      Common::Format(Msg::RowOfAnotherKey, Msg::BackupPlanWord, Msg::IdWord,
                                     Common::GuidToText(asked), Common::Utf8ToUtf16(*plan.Id)));
}

/// Writes the plan's configuration into a file. Everything is fetched and checked before the file
/// is touched, and then it is replaced whole: a failure leaves the old one.
class ExportPlanCommand final : public CommandWith<ExportPlanOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::string id = Common::GuidToString(Options.Id.Value());
    std::string content;
    if (target.IsCentralizedTarget()) {
      const Binding::RestRequest request{.Path = std::string(CentralizedExportPath),
                                         .Parameters = {{"planIds", id}}};
      const Binding::RestResponse response = RequireSuccess(target.SendRestRequest(request));
      content.assign(response.Body.begin(), response.Body.end());
    } else {
      const Binding::RestRequest request{.Path = std::string(ManagedPlanPath) + id};
      const Binding::RestResponse response = RequireSuccess(target.SendRestRequest(request));
      LaidOutPlan plan =
          LayOutPlan({reinterpret_cast<const char*>(response.Body.data()), response.Body.size()});
      RequireAskedPlan(plan, Options.Id.Value());
      content = std::move(plan.Text);
    }
    Context.GetFileOpener().ReplaceFile(
        {Options.Location.GetUri(), Options.Location.ShownValue()},
        Options.Location.GetCredentials().value_or(Common::Credentials()), content);
  }
};

}  // namespace

constexpr ExecutorEntry ExportPlanExecutor = ExecutorOf<ExportPlanCommand, [] {
  return ExecutorInfo{.Name = "ExportPlanExecutor",
                      .Words = {"export", "plan"},
                      .Description = Msg::ExportPlanDescription,
                      .Parameters = Msg::ExportPlanParameters,
                      .Load = OpenPlanExchange};
}>();

}  // namespace CommandLine
