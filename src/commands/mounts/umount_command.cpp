#include <algorithm>

#include "base/common/format.h"
#include "commands/mounts/executors.h"
#include "commands/mounts/mounted_devices.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/volume_mount_point_option.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/mount_commands.h"
#include "messages/options.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr std::u16string_view AllMounts = u"all";

struct UnMountOptions {
  explicit UnMountOptions(OptionSource& source) {
    Consume(source, Letter, MountPoint);
    if (Letter.IsGiven() && MountPoint.IsGiven()) {
      throw Error(Code::InvalidArgument,
                  Format(Msg::ParametersExclusive, Letter.GetName(), MountPoint.GetName()));
    }
    if (Letter.ValueOr({}).empty() && MountPoint.ValueOr({}).empty()) {
      const auto names = Common::Format(u"{0}, {1}", Letter.GetName(), MountPoint.GetName());
      throw Error(Code::MissingArgument, Format(Msg::AlternativesNotDefined, names));
    }
  }

  /// A drive letter, with or without its colon, or "all" in any letter case.
  TextOption Letter{"letter"};
  TextOption MountPoint{"mount_point"};
};

/// Unmounts one letter or mount point, or with "--letter=all" every volume that the mount service
/// lists. The list is sent even when it is empty.
class UnMountCommand final : public CommandWith<UnMountOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    target.GetRequestTarget()
        .Execute(MountManagement::MountManager::MakeUnmountRequest(ListMountPoints(target)),
                 handler)
        .ThrowIfFailed();
  }

private:
  std::vector<std::u16string> ListMountPoints(RemoteAccess& target) const {
    std::u16string letter = Options.Letter.ValueOr({}).Typed();
    if (letter.empty())
      return ListedAs(target, Options.MountPoint.Value().Typed());
    if (Utils::EqualsIgnoreCase(letter, AllMounts)) {
      std::vector<std::u16string> mountPoints;
      for (const MountManagement::MountedDeviceInfo& device : GetMountedDevices(target))
        mountPoints.push_back(device.MountPoint);
      return mountPoints;
    }
    if (!letter.ends_with(u':'))
      letter += u':';
    return ListedAs(target, letter);
  }

  /// The place as the mount service lists what is mounted there, however it is spelt here
  /// (MountPlace): "/mnt/a/" and "/mnt//a" are the "/mnt/a" mounted. A place that it lists under
  /// several spellings goes under each; one that it does not list goes as typed, for the service
  /// to judge.
  static std::vector<std::u16string> ListedAs(RemoteAccess& target, const std::u16string& typed) {
    const std::u16string place = MountPlace(typed);
    std::vector<std::u16string> listed;
    for (const MountManagement::MountedDeviceInfo& device : GetMountedDevices(target)) {
      if (MountPlace(device.MountPoint) == place &&
          std::ranges::find(listed, device.MountPoint) == listed.end())
        listed.push_back(device.MountPoint);
    }
    if (listed.empty())
      listed.push_back(typed);
    return listed;
  }
};

}  // namespace

constexpr ExecutorEntry UmountExecutor = ExecutorOf<UnMountCommand, [] {
  return ExecutorInfo{.Name = "UnmountExecutor",
                      .Words = {"umount"},
                      .Description = Msg::UmountDescription,
                      .Parameters = Msg::UmountParameters};
}>();

}  // namespace CommandLine
