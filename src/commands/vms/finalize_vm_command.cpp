#include "base/common/format.h"
#include "commands/vms/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/vm_options.h"
#include "framework/utils/string_utils.h"
#include "messages/parameters.h"
#include "messages/vm_run_commands.h"
#include "migration/vm_utilities.h"
#include "types/run_vm.h"

namespace CommandLine {
namespace {

using RunVmFromImage::DiskProvisioning;

constexpr Common::Guid FinalizeVmCommandId =
    Common::MakeGuid("9C07D39B-5466-4B9C-97C7-9EE8F9163FD2");

struct FinalizeVmOptions {
  explicit FinalizeVmOptions(OptionSource& source) {
    Consume(source, Vm, ProvisioningMode, NewName);
    Vm.Validate();
  }

  VMOption Vm;
  TextOption ProvisioningMode{"vmprovisioning_mode"};
  TextOption NewName{"new_vmname"};
};

/// "thick" or "thin", in any letter case.
DiskProvisioning ReadDiskProvisioning(const TextOption& option) {
  const std::u16string& given = option.Value().Typed();
  if (Utils::EqualsIgnoreCase(given, u"thick"))
    return DiskProvisioning::Thick;
  if (Utils::EqualsIgnoreCase(given, u"thin"))
    return DiskProvisioning::Thin;
  throw Common::Error(Code::InvalidArgument,
                      Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

/// Makes a machine that runs from a backup a machine of its own, on disks of its own.
class FinalizeVmCommand final : public CommandWith<FinalizeVmOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    RunVmFromImage::FinalizeVMRequest request;
    request.SetID(ResolveVmOption(target, Options.Vm));
    if (Options.ProvisioningMode.IsGiven())
      request.SetDiskType(ReadDiskProvisioning(Options.ProvisioningMode));
    if (Options.NewName.IsGiven())
      request.SetFinalizedName(Options.NewName.Value().Typed());
    Send(target, FinalizeVmCommandId, request, handler);
  }
};

constexpr ExecutorInfo FinalizeVmInfo(std::array<std::string_view, 3> words, bool hidden) {
  return {.Name = "FinalizeVmExecutor",
          .Words = words,
          .Description = Msg::FinalizeVmDescription,
          .Parameters = Msg::FinalizeVmParameters,
          .Hidden = hidden};
}

}  // namespace

constexpr ExecutorEntry FinalizeVmExecutor = ExecutorOf<FinalizeVmCommand, [] {
  return FinalizeVmInfo({"finalize", "vm_recovery"}, false);
}>();

constexpr ExecutorEntry FinalizeVmHiddenExecutor =
    ExecutorOf<FinalizeVmCommand, [] { return FinalizeVmInfo({"finalize_vm_recovery"}, true); }>();

}  // namespace CommandLine
