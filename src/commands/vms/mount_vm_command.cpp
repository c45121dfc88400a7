/*
 * Builds one request that runs a machine from a backup and sends it to the service. MountVmOptions
 * reads the options and refuses bad combinations while it is constructed. Run then turns names
 * into ids, describes the new machine through MakeMachine and picks the backup through FindBackup.
 * Send comes last, so a lookup that throws leaves nothing started.
 */
#include "base/common/format.h"
#include "command_shared/sal/archive_resolution.h"
#include "commands/vms/executors.h"
#include "data/strings/obscurer_settings.h"
#include "framework/addons_common/command_message.h"
#include "framework/addons_common/executor_of.h"
#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/vm_options.h"
#include "messages/disk_listing.h"
#include "messages/parameters.h"
#include "messages/vm_run_commands.h"
#include "migration/inventory.h"
#include "migration/vm_utilities.h"
#include "types/run_vm.h"
#include "types/vm.h"

namespace CommandLine {
namespace {

using Common::Error;

constexpr Common::Guid MountVmCommandId = Common::MakeGuid("A2478C15-E555-4DAE-B878-7D06466DE9AC");

struct MountVmOptions {
  explicit MountVmOptions(OptionSource& source) : Archive(source) {
    Consume(source, Archive, Backup, VmName, Server, Storage, ResourcePool, AutoStart, Network,
            TargetName);
    ValidateArchiveOption(Archive);
    // Each of the two options selects the backup by itself, so giving both would leave two answers
    // to one question.
    if (VmName.IsGiven() && Backup.IsGiven()) {
      throw Error(Code::InvalidArgument,
                  Format(Msg::ParametersExclusive, VmName.GetName(), Backup.GetName()));
    }
  }

  CommonArchiveOption Archive;
  TextOption Backup{"backup"};
  /// The name of the machine that a backup holds, in place of the backup's id.
  TextOption VmName{"vmname"};
  VMServerOption Server;
  TextOption Storage{"vmstorage"};
  TextOption ResourcePool{"vmresource_pool"};
  BoolOption AutoStart{"auto_start"};
  TextOption Network{"vmnetwork"};
  TextOption TargetName{"target_vmname"};
};

/// Runs a virtual machine from a backup on a virtualization server.
class MountVmCommand final : public CommandWith<MountVmOptions> {
public:
  using CommandWith::CommandWith;

  void Run(RemoteAccess& target, JobExecutionHandler& handler) const {
    RunVmFromImage::RunVMRequest request;
    request.SetResurrection(MakeMachine());
    // The browser is created and the server looked up only if one was specified; otherwise an
    // empty id goes out. The resource pool below follows the same rule.
    request.SetHostID(Options.Server.IsSpecified()
                          ? ResolveVMServer(*CreateInstanceBrowser(target), Options.Server, {}).ID
                          : Common::Guid());
    request.SetResourcePoolID(Options.ResourcePool.IsGiven()
                                  ? ResolveResourcePoolID(target, Options.ResourcePool.Typed())
                                  : Common::Guid());
    request.SetDatastore(Options.Storage.ValueOr({}).Typed());

    // The slice carries the archive's logon and password next to its address, and a missing
    // password goes as an empty text.
    RunVmFromImage::Slice backup;
    backup.SetLocationCredentials(Options.Archive.GetLocationOption().GetLogon());
    backup.SetArchivePassword(Options.Archive.GetPassword().value_or(u""));
    backup.SetUri(FindBackup(target));
    request.SetOrigin(backup);
    Send(target, MountVmCommandId, request, handler);
  }

private:
  /// The new machine: its name, whether it stays off, and the network of its one adapter.
  RunVmFromImage::VMTarget MakeMachine() const {
    RunVmFromImage::VMTarget machine;
    machine.SetDesiredName(Options.TargetName.ValueOr({}).Typed());
    // The field has the opposite sense of the option: auto_start enabled gives false here, and not
    // enabled gives true.
    machine.SetSuppressPowerOn(!Options.AutoStart.IsEnabled());
    VM::HardwareSettings hardware;
    // Without a network name the adapter list is not set at all, which differs from sending one
    // adapter with an empty name.
    if (Options.Network.IsGiven()) {
      VM::NetworkAdapter adapter;
      adapter.SetNetworkName(Options.Network.Value().Typed());
      hardware.SetNetworkAdapters({adapter});
    }
    machine.SetHardware(hardware);
    return machine;
  }

  /// The backup of --backup, the newest without it, or the oldest that holds the machine of
  /// --vmname, whose name must be the same to the letter.
  std::u16string FindBackup(RemoteAccess& target) const {
    if (!Options.VmName.IsGiven())
      return ResolveBackupUriForOption(target, Options.Archive, Options.Backup, Reindexing::First);
    const std::u16string& name = Options.VmName.Value().Typed();
    const AccessManagement::Logon logon = Options.Archive.GetLocationOption().GetLogon();
    const std::u16string password = Options.Archive.GetPassword().value_or(u"");
    // The first match wins, so the order of the slices decides: if the second and third both hold
    // the machine, the second is returned. Each slice that is tried costs one request for its
    // machine's details, so a long archive with a late match is slow.
    for (const std::u16string& uri : ResolveArchiveSlices(target, Options.Archive)) {
      if (MigrationManagement::GetVmInfoFromBackup(target, uri, logon, password).Name == name)
        return uri;
    }
    // Also reached when the archive has no slices, since the loop then does not run.
    throw Error(Code::InvalidArgument, Format(Msg::VirtualMachineNotFound, Options.VmName.Shown()));
  }
};

}  // namespace

constexpr ExecutorEntry MountVmExecutor = ExecutorOf<MountVmCommand, [] {
  return ExecutorInfo{.Name = "MountVmExecutor",
                      .Words = {"mount", "vm"},
                      .Description = Msg::MountVmDescription,
                      .Parameters = Msg::MountVmParameters,
                      .Load = Serialization::LoadObscurerSettings};
}>();

}  // namespace CommandLine
