#include "base/common/format.h"
#include "command_shared/sal/archive_resolution.h"
#include "commands/mounts/executors.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/volume_mount_point_option.h"
#include "framework/utils/error_codes.h"
#include "interfaces/mount.h"
#include "machine_lookups/backup_volume_strids.h"
#include "messages/mount_commands.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

using MountManagement::ArchiveDeviceList;
using MountManagement::MountDevice;

constexpr std::uint32_t ReadOnly = 0;
constexpr std::uint32_t ReadWrite = 1;
constexpr std::uint32_t ForOwner = 0;
constexpr std::uint32_t ForAllUsers = 1;

struct MountOptions {
  explicit MountOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive, Backup, Volumes, AllUsers, Ro, Rw, OssNumbers);
    ValidateArchiveOption(Archive);
    if (Ro.IsGiven() && Rw.IsGiven()) {
      throw Common::Error(Code::InvalidArgument,
                          Format(Msg::ParametersExclusive, Ro.GetName(), Rw.GetName()));
    }
    Volumes.Validate();
  }

  CommonArchiveOption Archive;
  TextOption Backup{"backup"};
  VolumeMountPointOption Volumes;
  BoolOption AllUsers{"for_all_users"};
  SwitchOption Ro{"ro"};
  SwitchOption Rw{"rw"};
  OssNumbersOption OssNumbers;
};

/// Mounts volumes of one backup, the newest without --backup, on the machine. The mount service
/// does the work; a volume that the backup lacks fails the command before anything is sent.
class MountCommand final : public CommandWith<MountOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    const ArchiveDeviceList devices = ListDevices(target);
    target.GetRequestTarget()
        .Execute(MountManagement::MountManager::MakeMountArchiveRequest(devices), handler)
        .ThrowIfFailed();
  }

private:
  ArchiveDeviceList ListDevices(RemoteAccess& target) const {
    const BackupAccess backup{.SliceUri = ResolveBackupUriForOption(
                                  target, Options.Archive, Options.Backup, Reindexing::First),
                              .ArchivePassword = Options.Archive.GetPassword().value_or(u""),
                              .LoginCredentials = Options.Archive.GetLocationOption().GetLogon()};
    ArchiveDeviceList devices{.SliceUri = backup.SliceUri,
                              .LoginCredentials = backup.LoginCredentials,
                              .Password = backup.ArchivePassword};
    const std::uint32_t mode = Options.Rw.IsEnabled() ? ReadWrite : ReadOnly;
    const std::uint32_t scope = Options.AllUsers.IsEnabled() ? ForAllUsers : ForOwner;
    const std::vector<VolumeMountPoint> volumes = Options.Volumes.GetMountPoints();
    std::vector<VolumeVariant> named;
    for (const VolumeMountPoint& volume : volumes)
      named.push_back(volume.Volume);
    const std::vector<std::u16string> strids = GetVolumeMountStrids(
        target, backup, named, Options.OssNumbers.IsEnabled(), Options.Volumes.GetVolumeName());
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      devices.Devices.push_back(MountDevice{.MountPoint = volumes[i].MountPoint,
                                            .Mode = mode,
                                            .Scope = scope,
                                            .DeviceStrid = strids[i]});
    }
    return devices;
  }
};

}  // namespace

constexpr ExecutorEntry MountExecutor = ExecutorOf<MountCommand, [] {
  return ExecutorInfo{.Name = "MountExecutor",
                      .Words = {"mount"},
                      .Description = Msg::MountDescription,
                      .Parameters = Msg::MountParameters,
                      .Unlisted = "ro",
                      .Further = "letter mount_point volume",
                      .Load = Serialization::LoadObscurerSettings};
}>();

}  // namespace CommandLine
