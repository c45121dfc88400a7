#include "core/common/format.h"
#include "enterprise/command_line/addons_common/executor_of.h"
#include "enterprise/command_line/host_api/file_opener.h"
#include "enterprise/command_line/klt5/commands/system/executors.h"
#include "enterprise/command_line/klt5/commands/system/system_report.h"
#include "enterprise/command_line/options/location_option.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/command_line/utils/execute_request.h"
#include "enterprise/command_line/utils/secret_arguments.h"
#include "enterprise/common/ipc/access/access_point.h"
#include "interfaces/sysinfo.h"
#include "messages/command_utils.h"
#include "messages/system_commands.h"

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
    service->GetInterfaceVersion(CollectSysinfo.Descriptor.ComponentId);
    return true;
  } catch (const Error&) {
    return false;
  }
}

Por::Blob CollectReport(RemoteAccess& target) {
  if (!CollectsInOneCall(target))
    return DownloadSysInfoOverDml(target.GetPostOffice());
  SysinfoFileType type = SysinfoFileType::TYPE_ZIP;
  Por::Blob report;
  Call(target, SysinfoManagement::SysinfoManager::MakeCollectSysinfoRequest(type, report));
  return report;
}

/// Saves the system report of the machine, as the zip file that its service makes. The report is
/// held whole and then replaces the file whole, so that a failure leaves the old file; each machine
/// would need a file of its own, and so it takes one.
class SysInfoCommand final : public RequestExecutorBase {
public:
  explicit SysInfoCommand(ExecutionContext& context)
    : RequestExecutorBase(context), File("loc", context.GetOptions()) {
    Consume(context.GetOptions(), File);
    RequireNonEmpty(File, Code::MissingLocation);
    if (const MachineNames machines = GetTargetMachines(); machines && machines->size() > 1)
      throw Error(Code::InvalidArgument, Format(Msg::SysInfoForOneMachine, u"address"));
    // A report is not collected for a file that could not be written anyway.
    context.GetFileOpener().RequireReachable(File.GetUri());
  }

  void Run(RemoteAccess& target, JobExecutionHandler&) const override {
    const Por::Blob report = CollectReport(target);
    const std::string_view content(reinterpret_cast<const char*>(report.data()), report.size());
    bool opened = false;
    try {
      Context.GetFileOpener().ReplaceFile(
          File.GetUri(), File.GetCredentials().value_or(Common::Credentials()), [&](o_file& file) {
            opened = true;
            file.WriteChecked(content);
          });
    } catch (const Error& cause) {
      if (opened)
        throw;
      throw Error(Code::CannotReadFile, Format(Msg::CannotOpenFile, MaskArgument(File.GetUri())))
          .SetNested(cause);
    }
  }

private:
  CommonLocationOption File;
};

}  // namespace

constexpr ExecutorEntry SysInfoExecutor =
    ExecutorOf<SysInfoCommand>({.Name = "SysInfoExecutor",
                                .Words = {"sysinfo"},
                                .Description = Msg::SysInfoDescription,
                                .Parameters = Msg::SysInfoParameters});

}  // namespace CommandLine
