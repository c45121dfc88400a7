#include "command_shared/listing/table.h"
#include "commands/vms/executors.h"
#include "commands/vms/rhev_manager.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "messages/columns.h"
#include "messages/rhev_commands.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ListRhevVMCommandId =
    Common::MakeGuid("2933193A-E3F3-4A07-88AC-E238A5BE040F");

constexpr Column Columns[] = {
    {Msg::ColumnName, 20}, {Msg::ColumnDescription, 20}, {Msg::ColumnGuid, 36}};

struct ListRhevVMOptions {
  explicit ListRhevVMOptions(OptionSource& source) {
    Consume(source, ExportDomain, ExportDomainId, Manager);
  }

  TextOption ExportDomain{"export_domain"};
  TextOption ExportDomainId{"export_domain_id"};
  HostOption Manager{"rhevm"};
};

/// Keeps the machines of the last response that names any.
class MachinesHandler final : public JobExecutionHandlerDecoratorBase {
public:
  using JobExecutionHandlerDecoratorBase::JobExecutionHandlerDecoratorBase;

  void OnResponse(const Por::Unit& response) override {
    JobExecutionHandlerDecoratorBase::OnResponse(response);
    const Rhev::ListExportedMachinesResponse machines(response);
    if (machines.HasMachines())
      Machines = machines.GetMachines();
  }

  std::vector<Rhev::MachineInfo> Machines;
};

class ListRhevVMCommand final : public CommandWith<ListRhevVMOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Rhev::ListExportedMachineRequest request;
    request.SetExportStorage(MakeRhevResource(Options.ExportDomain, Options.ExportDomainId));
    request.SetHost(MakeRhevServer(Options.Manager));
    MachinesHandler found(handler);
    // The list is what the command is for, so it waits for it even with --async.
    target.GetRequestTarget()
        .ExecutePreparatoryMessage(MakeCommandMessage(ListRhevVMCommandId, request), found)
        .ThrowIfFailed();

    // A machine without its name, id or description ends the listing with the rows before it.
    const auto table = OpenTable(GetViewFactory(), u"vm", Columns);
    for (const Rhev::MachineInfo& machine : found.Machines) {
      const Rhev::Resource item = machine.GetItem();
      table->AddRow({item.GetName(), machine.GetDescription(), item.GetID()});
    }
  }
};

}  // namespace

constexpr ExecutorEntry ListRhevVMExecutor = ExecutorOf<ListRhevVMCommand, [] {
  return ExecutorInfo{.Name = "ListRhevVMCommandExecutor",
                      .Words = {"list", "export_domain_vms"},
                      .Description = Msg::ListExportDomainVmsDescription,
                      .Parameters = Msg::ListExportDomainVmsParameters,
                      .Hidden = true};
}>();

}  // namespace CommandLine
