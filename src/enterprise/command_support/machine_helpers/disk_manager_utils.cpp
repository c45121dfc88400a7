#include "enterprise/command_support/machine_helpers/disk_manager_utils.h"

#include "enterprise/command_support/utils/execute_request.h"
#include "enterprise/common/ipc/binding/error_codes.h"
#include "interfaces/disk.h"
#include "messages/ipc.h"

namespace CommandLine {

using DiskManagement::ComputerIdentifier;
using DiskManagement::Context;
namespace Manager = DiskManagement::DiskManager;

void RequireDiskView(const DiskViewPtr& view, bool withSource) {
  if (!view || !view->Target || (withSource && !view->Source))
    throw Common::Error(Binding::Code::UnreadableReply, Msg::IpcUnreadableReply);
}

Common::Error FindSourceDisksByPattern(RemoteAccess& target, const DiskViewPtr& view,
                                       const std::u16string& pattern,
                                       std::vector<std::shared_ptr<DiskManagement::Disk>>& disks) {
  return ExecuteRequest(Manager::MakeFindSourceDisksByPatternRequest(view, pattern, disks), target);
}

Common::Error FindTargetDisksByPattern(RemoteAccess& target, const DiskViewPtr& view,
                                       const std::u16string& pattern, std::uint32_t sourceDiskId,
                                       std::vector<std::shared_ptr<DiskManagement::Disk>>& disks) {
  return ExecuteRequest(
      Manager::MakeFindTargetDisksByPatternRequest(view, pattern, sourceDiskId, disks), target);
}

Common::Error FindSourceSpacesByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
  return ExecuteRequest(Manager::MakeFindSourceSpacesByPatternRequest(view, pattern, spaces),
                        target);
}

Common::Error FindTargetSpacesByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::uint32_t sourceSpaceId, std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
  return ExecuteRequest(
      Manager::MakeFindTargetSpacesByPatternRequest(view, pattern, sourceSpaceId, spaces), target);
}

DiskViewPtr GetView(RemoteAccess& target, const ComputerIdentifier& machine) {
  DiskViewPtr view;
  Call(target, Manager::MakeGetViewRequest(view, machine));
  RequireDiskView(view);
  return view;
}

void SetSourceAndApply(RemoteAccess& target, const std::u16string& sliceUri,
                       const AccessManagement::Logon& credentials,
                       const std::u16string& archivePassword, Context& context, DiskViewPtr& view) {
  const ComputerIdentifier backup{
      .ID = 0, .SliceUri = sliceUri, .Password = archivePassword, .LoginCredentials = credentials};
  Call(target, Manager::MakeSetSourceRequest(view, backup));
  RequireDiskView(view, true);
  Call(target, Manager::MakeApplyRequest(view, context));
  RequireDiskView(view, true);
}

DiskViewPtr OpenBackupDiskView(RemoteAccess& target, const std::u16string& sliceUri,
                               const AccessManagement::Logon& credentials,
                               const std::u16string& archivePassword, Context& context) {
  DiskViewPtr view = GetView(target, {});
  SetSourceAndApply(target, sliceUri, credentials, archivePassword, context, view);
  return view;
}

}  // namespace CommandLine
