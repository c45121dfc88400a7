#include "command_shared/sal/hsz.h"
#include "command_shared/sal/hsz_task.h"
#include "commands/hsz/common_hsz.h"
#include "commands/hsz/executors.h"
#include "domains/secure_zone/hsz_planner.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/reads_before_work.h"
#include "interfaces/disk.h"
#include "messages/hsz_commands.h"

namespace CommandLine {
namespace {

/// Deletes the zone, and gives its room to the volumes named.
class DeleteHszCommand final : public HszCommand::CommonHsz {
public:
  using CommonHsz::CommonHsz;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const DiskManagement::DiskModel view = ReadBeforeWork(Msg::ZoneChangeInterrupted, [&] {
      DiskManagement::DiskModel planned = Sal::GetHszView(target);
      Options.RequireZoneOnDisk(planned);
      const std::vector<std::uint32_t> ids = Options.ResolveTarget(planned, false);
      const DiskManagement::HeldManager diskManager(target.GetAccessPoint());
      DiskManagement::PrepareHSZDelete(diskManager, planned, ids).ThrowIfFailed();
      return planned;
    });
    Sal::RunHszTask(target, view, GetOperationSettings(), MakeDeleteHszTask,
                    Options.IsOptionGivenAndEnabled(), handler);
  }
};

}  // namespace

constexpr ExecutorEntry DeleteHszExecutor = ExecutorOf<DeleteHszCommand, [] {
  return ExecutorInfo{.Name = "DeleteHSZExecutor",
                      .Words = {"delete", "hsz"},
                      .Description = Msg::DeleteHszDescription,
                      .Parameters = Msg::DeleteHszParameters,
                      .Further = "volume"};
}>();

}  // namespace CommandLine
