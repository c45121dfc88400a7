#include "commands/hsz/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/hsz_location.h"
#include "messages/hsz_commands.h"
#include "types/archive_operations.h"

namespace CommandLine {
namespace {

constexpr Common::Guid CleanupHszCommandId =
    Common::MakeGuid("AB5B5037-AE4A-4658-B5E6-807EB61A17AE");

/// The machine finds the damaged backups in its zone itself.
class CleanupHszCommand final : public RequestExecutorBase {
public:
  using RequestExecutorBase::RequestExecutorBase;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    DMS::CleanupLocation::CleanupLocationRequest request;
    request.SetLocationUri(MakeHszLocationUri().ToString());
    Send(target, CleanupHszCommandId, request, handler);
  }
};

}  // namespace

constexpr ExecutorEntry CleanupHszExecutor = ExecutorOf<CleanupHszCommand, [] {
  return ExecutorInfo{.Name = "CleanupHSZExecutor",
                      .Words = {"cleanup", "hsz"},
                      .Description = Msg::CleanupHszDescription,
                      .Parameters = Msg::CleanupHszParameters};
}>();

}  // namespace CommandLine
