#include <optional>

#include "base/common/format.h"
#include "commands/system/executors.h"
#include "commands/system/system_report.h"
#include "framework/addons_common/executor_of.h"
#include "framework/host_api/file_opener.h"
#include "framework/options/location_option.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "interfaces/sysinfo.h"
#include "messages/command_utils.h"
#include "messages/system_commands.h"
#include "requests/access/access_point.h"

namespace CommandLine {
namespace {

using Common::Error;
using SysinfoManagement::SysinfoFileType;
using SysinfoManagement::SysinfoManager::CollectSysinfo;

/// Whether the service puts the report together in one call. Whatever it answers otherwise, even
/// a failure, leaves the download.
bool CollectsInOneCall(RemoteAccess& target) {
  const std::shared_ptr<Binding::AccessPoint> service = target.GetAccessPoint();
  try {
    service->GetInterfaceVersion(CollectSysinfo.Descriptor().ComponentId);
    return true;
  } catch (const Error&) {
    return false;
  }
}

/// The report that the service puts together in one call, which the reply holds whole.
Por::Blob CollectReport(RemoteAccess& target) {
  SysinfoFileType type = SysinfoFileType::TYPE_ZIP;
  Por::Blob report;
  Call(target, SysinfoManagement::SysinfoManager::MakeCollectSysinfoRequest(type, report));
  return report;
}

/// Saves the system report of the machine, as the zip file that its service makes. A report that
/// is collected in one call is held whole, and then written; a downloaded one is written as it
/// comes. Either goes into a new file that replaces the old one once the whole report is there, so
/// that a failure leaves the old file; each machine would need a file of its own, and so it takes
/// one.
class SysInfoCommand final : public RequestExecutorBase {
public:
  explicit SysInfoCommand(ExecutionContext& context)
    : RequestExecutorBase(context), File("loc", context.GetOptions()) {
    Consume(context.GetOptions(), File);
    RequireNonEmpty(File, Code::MissingLocation);
    if (const MachineNames machines = GetTargetMachines(); machines && machines->size() > 1)
      throw Error(Code::InvalidArgument, Format(Msg::SysInfoForOneMachine, u"address"));
    // A report is not collected for a file that could not be written anyway.
    context.GetFileOpener().RequireReachable({File.GetUri(), File.ShownValue()});
  }

  void Run(RemoteAccess& target, JobExecutionHandler&) const {
    const std::u16string shown = File.ShownValue();
    std::optional<Por::Blob> collected;
    if (CollectsInOneCall(target))
      collected = CollectReport(target);
    bool opened = false;
    try {
      Context.GetFileOpener().ReplaceFile(
          {File.GetUri(), shown}, File.GetCredentials().value_or(Common::Credentials()),
          [&](o_file& file) {
            opened = true;
            if (collected)
              file.WriteChecked(collected->data(), collected->size());
            else
              DownloadSysInfoOverDml(target.GetPostOffice(), file);
          });
    } catch (const Error& cause) {
      if (opened)
        throw;
      throw Error(Code::CannotReadFile, Format(Msg::CannotOpenFile, shown)).SetNested(cause);
    }
  }

private:
  CommonLocationOption File;
};

}  // namespace

constexpr ExecutorEntry SysInfoExecutor = ExecutorOf<SysInfoCommand, [] {
  return ExecutorInfo{.Name = "SysInfoExecutor",
                      .Words = {"sysinfo"},
                      .Description = Msg::SysInfoDescription,
                      .Parameters = Msg::SysInfoParameters};
}>();

}  // namespace CommandLine
