#include "commands/restore/vm/vm_restore_options.h"

#include "commands/restore/common/migration_records.h"
#include "commands/restore/vm/vm_restore_error_codes.h"
#include "framework/utils/value_text.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

/// The words of --vmtype and the platforms that they stand for.
constexpr std::pair<std::u16string_view, std::uint16_t> VmTypes[] = {
    {u"vmware", 0},    {u"esx", 0}, {u"vhdx", 3},   {u"hyperv", 5},
    {u"parallels", 6}, {u"xen", 7}, {u"redhat", 9}, {u"pcs", 10},
};

/// The word as it was typed: no other letter passes for one of its own.
std::uint16_t ParseVMType(std::u16string_view text) {
  for (const auto& [word, code] : VmTypes) {
    if (word == text)
      return code;
  }
  throw Common::Error(Code::InvalidVmType, Msg::InvalidVmType);
}

}  // namespace

VMRestoreOptions::VMRestoreOptions(OptionSource& source) : VirtualCenter("vcenter", source) {
  Consume(source, Machine, Storage, PowerOn, Type, Replica, ApplyChanges, StartAfterRecovery,
          ProvisioningMode, ResourcePool, OriginalHierarchy, Server, VirtualCenter, Network,
          RecoveryMode, Memory, Processors);
  // Offered again, the id is read strictly as well.
  Consume(source, ServerId);
  if (Replica.IsGiven())
    return;
  Machine.Validate();
  if (Server.IsSpecified())
    Server.Validate();
}

void VMRestoreOptions::ValidateMachineId() const {
  // An id that is no GUID names no machine, and must not stand for the zero GUID.
  if (const auto& id = Machine.GetVmId())
    Utils::ToGuid(*id, Machine.ShowText());
}

void VMRestoreOptions::Apply(MigrationManagement::VmRestoreOptions& record) const {
  if (const auto& id = Machine.GetVmId())
    record.SetVMID(*id);
  if (const auto& name = Machine.GetVmName())
    record.SetVMName(*name);
  if (Type.IsGiven())
    record.SetVMType(ParseVMType(Type.Value().Typed()));
  if (const std::optional<std::u16string> storage = Storage.GetLocation()) {
    MigrationManagement::LocationOptions location;
    location.SetUri(*storage);
    if (Storage.GetCredentials())
      location.SetCredentials(Storage.GetLogon());
    record.SetVMStorage(location);
  }
  if (const auto& server = Server.GetServerName())
    record.SetVMServerName(*server);
  if (const auto& config = Machine.GetVmConfig())
    record.SetVMConfig(*config);
  if (ServerId.IsGiven())
    record.SetVMServerID(ServerId.Value());
  if (PowerOn.IsGiven())
    record.SetPowerOn(PowerOn.Value());
  // A size in sectors has no sector size here, and comes to 0 MB.
  if (Memory.IsGiven())
    record.SetMemoryMB(Utils::SizeToBytes(Memory.Value(), 0) / MiB);
  if (Processors.IsGiven())
    record.SetProcessors(Processors.Value());
  if (Network.IsGiven())
    record.SetVMNetwork(Network.Value().Typed());
  if (RecoveryMode.IsGiven())
    record.SetVMRecoverMode(RecoveryMode.Value());
}

ReplicaRecoveryOptions VMRestoreOptions::GetReplicaRecoveryOptions() const {
  return {.ReplicaId = Replica,
          .StartAfterRecovery = StartAfterRecovery,
          .Storage = Storage,
          .Server = Server,
          .ProvisioningMode = ProvisioningMode,
          .Name = Machine.GetVmName(),
          .ResourcePool = ResourcePool,
          .OriginalHierarchy = OriginalHierarchy,
          .VirtualCenter = VirtualCenter,
          .Network = Network};
}

}  // namespace CommandLine::RestoreCommand
