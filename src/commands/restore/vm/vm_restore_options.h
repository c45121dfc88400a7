#pragma once

#include "commands/restore/common/recover_mode_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "framework/options/value_options.h"
#include "framework/options/vm_options.h"
#include "migration/replica_restore.h"
#include "types/migration_restore.h"

namespace CommandLine::RestoreCommand {

/// The machine that "recover vm" recovers into, or the replica that it recovers from. Without
/// --vmreplica_id, a machine must be named one way only, and a server too if one is named.
class VMRestoreOptions {
public:
  explicit VMRestoreOptions(OptionSource& source);

  bool IsReplicaGiven() const { return Replica.IsGiven(); }
  /// Throws Code::InvalidGuid for a --vmid that is not a whole GUID.
  void ValidateMachineId() const;

  /// Writes what was given. --vmtype must be one of its words, in their letter case.
  void Apply(MigrationManagement::VmRestoreOptions& record) const;
  /// The machine named, as the line shows it; the record written carries it as typed.
  std::u16string ShowMachine() const { return Machine.ShowText().GetText(); }

  /// What a recovery from the replica is made of, with the name as it is now.
  ReplicaRecoveryOptions GetReplicaRecoveryOptions() const;

private:
  VMOption Machine;
  CommonLocationOption Storage{"vmstorage"};
  VMServerOptionWithCredentials Server;
  /// Refuses an id that is not a whole GUID, which would otherwise name the zero GUID.
  StrictGuidOption ServerId{"vmserver_id"};
  SwitchOption PowerOn{"power_on"};
  TextOption Type{"vmtype"};
  StrictGuidOption Replica{"vmreplica_id"};
  /// Taken, and without effect.
  SwitchOption ApplyChanges{"apply_changes"};
  SwitchOption StartAfterRecovery{"start_after_recovery"};
  TextOption ProvisioningMode{"vmprovisioning_mode"};
  TextOption ResourcePool{"vmresource_pool"};
  BoolOption OriginalHierarchy{"original_hierarchy"};
  CommonLocationOption VirtualCenter;
  SizeOption Memory{"vmram"};
  DWordOption Processors{"vmcpu"};
  TextOption Network{"vmnetwork"};
  RecoverModeOption RecoveryMode;
};

}  // namespace CommandLine::RestoreCommand
