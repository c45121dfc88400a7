#include <algorithm>

#include "base/common/number_text.h"
#include "command_shared/listing/table.h"
#include "commands/mounts/executors.h"
#include "commands/mounts/mounted_devices.h"
#include "framework/addons_common/executor_of.h"
#include "framework/utils/execute_request.h"
#include "interfaces/machine.h"
#include "messages/mount_commands.h"

namespace CommandLine {
namespace {

using MountManagement::MountedDeviceInfo;

/// The cells of one mounted device. Texts come as the service gave them, numbers in decimal.
namespace MountListColumns {

std::u16string DeviceText(const MountedDeviceInfo& device) {
  return device.DeviceName;
}
std::u16string MountPointText(const MountedDeviceInfo& device) {
  return device.MountPoint;
}
std::u16string FileNameText(const MountedDeviceInfo& device) {
  return device.Label;
}
std::u16string FileSystemText(const MountedDeviceInfo& device) {
  return device.FileSystemType;
}
std::u16string PidText(const MountedDeviceInfo& device) {
  return Common::ToDecimalText(device.Pid);
}
std::u16string BackupText(const MountedDeviceInfo& device) {
  return Common::ToDecimalText(device.Slice);
}

}  // namespace MountListColumns

/// One column of the listing, and how its cell is made.
struct MountColumn {
  Column Title;
  std::u16string (*Cell)(const MountedDeviceInfo&);
};

constexpr MountColumn AllColumns[] = {
    {{Msg::ColumnDevice, 20}, MountListColumns::DeviceText},
    {{Msg::ColumnMountPoint, 20}, MountListColumns::MountPointText},
    {{Msg::ColumnFileName, 20}, MountListColumns::FileNameText},
    {{Msg::ColumnFileSystem, 20}, MountListColumns::FileSystemText},
    {{Msg::ColumnPid, 10}, MountListColumns::PidText},
    {{Msg::ColumnBackup, 36}, MountListColumns::BackupText},
};

constexpr MountColumn ShortColumns[] = {
    {{Msg::ColumnMountPoint, 20}, MountListColumns::MountPointText},
    {{Msg::ColumnFileSystem, 20}, MountListColumns::FileSystemText},
};

/// The operating systems whose agent reports the devices and processes behind its mounts. The
/// layout of type 5 is not told apart from that of type 4.
constexpr std::uint32_t FullLayoutTypes[] = {4, 5};

std::uint32_t GetOsType(RemoteAccess& target) {
  MachineManagement::MachineInfo machine;
  Call(target, MachineManagement::MachineManager::MakeGetMachineInfoRequest(machine));
  return machine.OS.OSType;
}

/// Lists the volumes that are mounted from backups on the machine.
class ListMountsCommand final : public SingleRequestExecutor {
public:
  using SingleRequestExecutor::SingleRequestExecutor;

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::vector<MountedDeviceInfo> devices = GetMountedDevices(target);
    using Layout = std::span<const MountColumn>;
    const Layout layout = std::ranges::count(FullLayoutTypes, GetOsType(target))
                              ? Layout(AllColumns)
                              : Layout(ShortColumns);
    std::vector<Column> titles;
    for (const MountColumn& column : layout)
      titles.push_back(column.Title);

    const auto table = OpenTable(GetViewFactory(), u"mount", titles);
    for (const MountedDeviceInfo& device : devices) {
      std::vector<std::u16string> cells;
      for (const MountColumn& column : layout)
        cells.push_back(column.Cell(device));
      table->AddRow(cells);
    }
  }
};

}  // namespace

constexpr ExecutorEntry ListMountsExecutor = ExecutorOf<ListMountsCommand, [] {
  return ExecutorInfo{.Name = "ListMountsExecutor",
                      .Words = {"list", "mounts"},
                      .Description = Msg::ListMountsDescription,
                      .Parameters = Msg::ListMountsParameters};
}>();

}  // namespace CommandLine
