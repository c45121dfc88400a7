#include "commands/vms/executors.h"
#include "commands/vms/rhev_manager.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "messages/rhev_commands.h"

namespace CommandLine {
namespace {

constexpr Common::Guid DeleteRhevVMCommandId =
    Common::MakeGuid("4CF05B24-40BF-4BAA-A9B1-CCDBC64FBE01");

struct DeleteRhevVMOptions {
  explicit DeleteRhevVMOptions(OptionSource& source) {
    Consume(source, ExportDomain, ExportDomainId, VmName, VmId, Manager);
  }

  TextOption ExportDomain{"export_domain"};
  TextOption ExportDomainId{"export_domain_id"};
  TextOption VmName{"vmname"};
  TextOption VmId{"vmid"};
  HostOption Manager{"rhevm"};
};

class DeleteRhevVMCommand final : public CommandWith<DeleteRhevVMOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Rhev::DeleteExportedMachineRequest request;
    request.SetMachine(MakeRhevResource(Options.VmName, Options.VmId));
    request.SetExportStorage(MakeRhevResource(Options.ExportDomain, Options.ExportDomainId));
    request.SetHost(MakeRhevServer(Options.Manager));
    Send(target, DeleteRhevVMCommandId, request, handler);
  }
};

}  // namespace

// "Commands": the name that the host has always known it by.
constexpr ExecutorEntry DeleteRhevVMExecutor = ExecutorOf<DeleteRhevVMCommand, [] {
  return ExecutorInfo{.Name = "DeleteRhevVMCommandsExecutor",
                      .Words = {"delete", "export_domain_vm"},
                      .Description = Msg::DeleteExportDomainVmDescription,
                      .Parameters = Msg::DeleteExportDomainVmParameters,
                      .Hidden = true};
}>();

}  // namespace CommandLine
