#include "base/common/format.h"
#include "commands/vms/executors.h"
#include "commands/vms/rhev_manager.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/keyword_option.h"
#include "messages/parameters.h"
#include "messages/rhev_commands.h"

namespace CommandLine {
namespace {

constexpr Common::Guid ImportRhevVMCommandId =
    Common::MakeGuid("4E863442-CB40-4B60-A3DA-3A10FCA71F00");

/// Which machines of the target cluster the import removes first.
constexpr Keyword<Rhev::OverwriteMode> OverwriteModes[] = {
    {u"name", Rhev::OverwriteMode::Name},
    {u"guid", Rhev::OverwriteMode::Guid},
    {u"both", Rhev::OverwriteMode::Both},
};

struct ImportRhevVMOptions {
  explicit ImportRhevVMOptions(OptionSource& source) {
    Consume(source, ExportDomain, VmName, VmId, TargetCluster, TargetStorage, Manager, Overwrite);
    if (!Overwrite.IsGiven())
      return;
    const std::u16string& mode = Overwrite.Value().Typed();
    const auto found = FindKeyword(OverwriteModes, mode);
    if (!found)
      throw Common::Error(Code::InvalidArgument, Format(Msg::ValueInvalidForParameter,
                                                        Overwrite.Shown(), Overwrite.GetName()));
    OverwriteMode = *found;
  }

  TextOption ExportDomain{"export_domain"};
  TextOption VmName{"vmname"};
  TextOption VmId{"vmid"};
  TextOption TargetCluster{"target_cluster"};
  TextOption TargetStorage{"target_storage"};
  HostOption Manager{"rhevm"};
  TextOption Overwrite{"overwrite"};
  Rhev::OverwriteMode OverwriteMode = Rhev::OverwriteMode::None;
};

class ImportRhevVMCommand final : public CommandWith<ImportRhevVMOptions, SingleRequestExecutor> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    Rhev::ImportSource source;
    source.SetMachineName(Options.VmName.ValueOr({}).Typed());
    source.SetMachineID(Options.VmId.ValueOr({}).Typed());
    source.SetExportStorageName(Options.ExportDomain.ValueOr({}).Typed());
    Rhev::ImportTarget destination;
    destination.SetStorageName(Options.TargetStorage.ValueOr({}).Typed());
    destination.SetClusterName(Options.TargetCluster.ValueOr({}).Typed());
    destination.SetOverwriteMode(Options.OverwriteMode);
    Rhev::MachineImportRequest request;
    request.SetSource(source);
    request.SetTarget(destination);
    request.SetHost(MakeRhevServer(Options.Manager));
    Send(target, ImportRhevVMCommandId, request, handler);
  }
};

}  // namespace

constexpr ExecutorEntry ImportRhevVMExecutor = ExecutorOf<ImportRhevVMCommand, [] {
  return ExecutorInfo{.Name = "ImportRhevVMCommandExecutor",
                      .Words = {"import", "export_domain_vm"},
                      .Description = Msg::ImportExportDomainVmDescription,
                      .Parameters = Msg::ImportExportDomainVmParameters,
                      .Hidden = true};
}>();

}  // namespace CommandLine
