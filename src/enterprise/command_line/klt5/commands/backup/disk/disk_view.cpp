/*
 * Fetches the machine's disk layout from the disk manager and translates a disk's number into the
 * ID that the disk manager uses for it. Both functions throw rather than return an empty result.
 */
#include "enterprise/command_line/klt5/commands/backup/disk/disk_view.h"

#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/command_line/utils/execute_request.h"
#include "enterprise/common/ipc/binding/error_codes.h"
#include "interfaces/disk.h"
#include "messages/backup_commands.h"

namespace CommandLine::BackupCommand {

std::shared_ptr<DiskManagement::View> GetMachineView(RemoteAccess& target) {
  std::shared_ptr<DiskManagement::View> view;
  Call(target, DiskManagement::DiskManager::MakeGetViewRequest(view, {}));
  // Nothing can be planned on a layout that is not there.
  if (!view || !view->Target)
    throw Common::Error(Binding::Code::UnreadableReply, Msg::DiskLayoutMissing);
  return view;
}

std::uint32_t GetDiskID(const DiskManagement::Computer& computer, std::uint64_t number) {
  for (const auto& disk : computer.Disks) {
    // Compared without narrowing `number`, so 4294967297 does not pass for disk 1.
    if (disk && disk->NtNumber == number)
      return disk->ID;
  }
  throw Common::Error(Code::DiskNotFound, Msg::DiskNotFound);
}

}  // namespace CommandLine::BackupCommand
