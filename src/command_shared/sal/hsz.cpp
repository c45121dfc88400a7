#include "command_shared/sal/hsz.h"

#include <optional>

#include "base/common/format.h"
#include "command_shared/sal/hsz_error_codes.h"
#include "command_shared/sal/hsz_task.h"
#include "domains/disk_new_view/described_view.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "domains/secure_zone/disk_helper.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_planner.h"
#include "domains/secure_zone/hsz_support.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/reads_before_work.h"
#include "interfaces/disk.h"
#include "machine_lookups/autodeletion_task.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/disk_manager_utils.h"
#include "messages/disk_hsz.h"
#include "messages/disk_volume_lookup.h"
#include "messages/hsz_commands.h"
#include "messages/hsz_options.h"
#include "requests/binding/error_codes.h"

namespace Sal {
namespace {

using namespace DiskManagement;
using CommandLine::RemoteAccess;

/// The zone's space in a fresh model of the machine's view, which `read` then holds, with the
/// machine that keeps it; none when it has no zone.
std::optional<ModelSpace> FindZoneSpace(RemoteAccess& target, std::optional<DiskModel>& read,
                                        std::optional<ModelMachine>& machine) {
  machine = read.emplace(GetHszView(target)).Layout();
  return GetHszSpace(*machine);
}

class HszImpl final : public Hsz {
public:
  explicit HszImpl(RemoteAccess& target)
    : Target(target), Zone(FindZoneSpace(target, Read, Machine)) {
    if (!Zone)
      throw Common::Error(CommandLine::Code::HszNotFound, Msg::HszCannotBeFound);
  }

  std::uint64_t GetSize() override { return GetZone().Bytes(); }
  std::uint64_t GetFreeSpace() override { return GetZone().UnusedBytes(); }

  /// The one sector of the zone's space, its disk's, not what its volume tells.
  std::uint32_t GetSectorSize() override {
    const std::uint32_t sector = GetZone().Sector();
    if (sector == 0)
      throw Common::Error(CommandLine::Code::NoSectorSize, Msg::SectorSizeUnavailable);
    return sector;
  }

  void Resize(std::uint64_t size, const std::vector<std::uint32_t>& ids, DiskModel view,
              const CommandLine::OperationSettings& settings, bool suppressReboot,
              CommandLine::JobExecutionHandler& handler) override {
    CommandLine::ReadBeforeWork(Msg::ZoneChangeInterrupted, [&] {
      const std::uint64_t current = GetZone().Bytes();
      if (size == current)
        return;
      const HeldManager diskManager(Target.GetAccessPoint());
      const Common::Error planned = size > current
                                        ? PrepareHSZIncrease(diskManager, view, ids, size)
                                        : PrepareHSZDecrease(diskManager, view, ids, size);
      planned.ThrowIfFailed();
    });
    RunHszTask(Target, view, settings, CommandLine::MakeResizeHszTask, suppressReboot, handler);
    Stale = true;
  }

private:
  const ModelSpace& GetZone() {
    if (Stale || !Zone) {
      Zone = FindZoneSpace(Target, Read, Machine);
      if (!Zone)
        throw Common::Error(CommandLine::Code::HszNotFound, Msg::HszCannotBeFound);
    }
    return *Zone;
  }

  /// Once the layout has changed, every question reads it afresh.
  bool Stale = false;
  RemoteAccess& Target;
  /// The model of the view that the zone was found in, and its machine, which keeps the zone.
  std::optional<DiskModel> Read;
  std::optional<ModelMachine> Machine;
  std::optional<ModelSpace> Zone;
};

}  // namespace

std::unique_ptr<Hsz> CreateHsz(RemoteAccess& target) {
  return std::make_unique<HszImpl>(target);
}

DiskModel GetHszView(RemoteAccess& target) {
  DiskManagement::DescribedView described;
  const ComputerIdentifier machine;
  CommandLine::Call(target, described.Request(machine));
  try {
    return described.Hold();
  } catch (const Common::Error& refusal) {
    // A view without the machine's layout is nothing that the planner can plan on.
    if (refusal.GetCode() == Binding::Code::UnreadableReply)
      throw Common::Error(Code::BadView, Msg::HszBadView);
    throw;
  }
}

void RunHszTask(RemoteAccess& target, const DiskModel& view,
                const CommandLine::OperationSettings& settings, const HszTaskMaker& makeTask,
                bool suppressReboot, CommandLine::JobExecutionHandler& handler) {
  // The script keeps the properties of the call, and with them the settings.
  const Binding::RequestPtr perform = view.Request(DiskManager::Perform);
  CommandLine::ApplyOperationSettings(*perform, settings);
  TaskManagement::Task task = makeTask(*perform);
  task.Options.SuppressReboot = suppressReboot;
  const Common::Guid id = task.ID;
  Binding::RequestPtr runNow = CommandLine::DeployAutodeletionTask(target, std::move(task));
  target.GetRequestTarget().RunTask(id, std::move(runNow), handler).ThrowIfFailed();
}

}  // namespace Sal
