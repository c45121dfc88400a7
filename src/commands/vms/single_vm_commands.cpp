// Three commands that name one virtual machine and ask its service to act on it: delete it, keep
// the changes of one that runs from a backup in a new backup, or stop running it from the backup.

#include "commands/vms/executors.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/vm_options.h"
#include "messages/vm_run_commands.h"
#include "migration/vm_utilities.h"
#include "types/run_vm.h"
#include "types/vm.h"

namespace CommandLine {
namespace {

/// "--vmid", "--vmname" or "--vmconfig", and nothing else. A name or a path that finds several
/// machines acts on none of them.
struct VmSelection {
  explicit VmSelection(OptionSource& source) {
    Consume(source, Vm);
    Vm.Validate();
  }

  VMOption Vm;
};

constexpr Common::Guid DeleteVmCommandId = Common::MakeGuid("EE4C898D-3C16-4398-88E3-21AA0C871FAF");
constexpr Common::Guid SaveVmChangesCommandId =
    Common::MakeGuid("8D14459E-EEB6-46E3-BDD9-0D8CE29FB5C8");
constexpr Common::Guid UmountVmCommandId = Common::MakeGuid("00861C9B-A3D7-4fE0-8FBD-31D1F754E17D");

/// A request whose one field is the machine's id.
template <typename Request>
Request MakeRequest(const Common::Guid& machine) {
  Request request;
  request.SetID(machine);
  return request;
}

/// Here the id travels as text, in upper case, whatever case it was typed in.
template <>
VM::DeleteArgument MakeRequest(const Common::Guid& machine) {
  VM::DeleteArgument argument;
  argument.SetID(Common::GuidToString(machine));
  return argument;
}

template <typename Request, const Common::Guid& CommandId>
class SingleVmCommand final : public CommandWith<VmSelection> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Send(target, CommandId, MakeRequest<Request>(ResolveVmOption(target, Options.Vm)), handler);
  }
};

using DeleteVmCommand = SingleVmCommand<VM::DeleteArgument, DeleteVmCommandId>;
using SaveVmChangesCommand =
    SingleVmCommand<RunVmFromImage::SaveVMChangesRequest, SaveVmChangesCommandId>;
using UmountVmCommand = SingleVmCommand<RunVmFromImage::DeleteVMRequest, UmountVmCommandId>;

}  // namespace

constexpr ExecutorEntry DeleteVmExecutor = ExecutorOf<DeleteVmCommand, [] {
  return ExecutorInfo{.Name = "DeleteVMExecutor",
                      .Words = {"delete", "vm"},
                      .Description = Msg::DeleteVmDescription,
                      .Parameters = Msg::DeleteVmParameters};
}>();

constexpr ExecutorEntry SaveVmChangesExecutor = ExecutorOf<SaveVmChangesCommand, [] {
  return ExecutorInfo{.Name = "SaveVmChangesExecutor",
                      .Words = {"save", "vm_changes"},
                      .Description = Msg::SaveVmChangesDescription,
                      .Parameters = Msg::SaveVmChangesParameters,
                      .Hidden = true};
}>();

constexpr ExecutorEntry UmountVmExecutor = ExecutorOf<UmountVmCommand, [] {
  return ExecutorInfo{.Name = "UmountVmExecutor",
                      .Words = {"umount", "vm"},
                      .Description = Msg::UmountVmDescription,
                      .Parameters = Msg::UmountVmParameters};
}>();

}  // namespace CommandLine
