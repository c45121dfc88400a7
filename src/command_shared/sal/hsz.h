#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "domains/disk_new_view/disk_model.h"
#include "framework/host_api/remote_access.h"
#include "framework/utils/operation_settings.h"
#include "types/disk.h"
#include "types/task.h"

// The secure zone of one machine, as the disk manager there describes it. Failures are thrown as
// Common::Error.

namespace Sal {

class Hsz {
public:
  Hsz() = default;
  Hsz(const Hsz&) = delete;
  Hsz& operator=(const Hsz&) = delete;
  virtual ~Hsz() = default;

  /// In bytes.
  virtual std::uint64_t GetSize() = 0;
  /// The bytes that its file system has free.
  virtual std::uint64_t GetFreeSpace() = 0;
  /// The bytes of a sector of the disk that the zone lies on. Throws
  /// CommandLine::Code::NoSectorSize for a zone that has no volume, or on a disk that tells none.
  virtual std::uint32_t GetSectorSize() = 0;
  /// Grows or shrinks the zone to `size` on `view`, taking room from or giving it to the spaces of
  /// `ids`, and has the machine carry that out as a task, which is run even when the size stays.
  /// Later questions read the layout afresh.
  virtual void Resize(std::uint64_t size, const std::vector<std::uint32_t>& ids,
                      DiskManagement::DiskModel view,
                      const CommandLine::OperationSettings& settings, bool suppressReboot,
                      CommandLine::JobExecutionHandler& handler) = 0;
};

/// Looks the zone up at once. Throws CommandLine::Code::HszNotFound on a machine without one.
std::unique_ptr<Hsz> CreateHsz(CommandLine::RemoteAccess& target);

/// The model of the machine's view of its disks. A reply without the machine's layout is the
/// planner's DiskManagement::Code::BadView.
DiskManagement::DiskModel GetHszView(CommandLine::RemoteAccess& target);

using HszTaskMaker = std::function<TaskManagement::Task(const Binding::Request& perform)>;

/// Has the machine carry out what the model's view plans, as a task that runs once, at once, and is
/// then deleted. The settings go with the call; `suppressReboot` goes into the task before it is
/// handed over. Throws the failure of the deployment or of the run.
void RunHszTask(CommandLine::RemoteAccess& target, const DiskManagement::DiskModel& view,
                const CommandLine::OperationSettings& settings, const HszTaskMaker& makeTask,
                bool suppressReboot, CommandLine::JobExecutionHandler& handler);

}  // namespace Sal
