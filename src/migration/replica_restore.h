#pragma once

#include <optional>
#include <string>

#include "framework/options/bool_options.h"
#include "framework/options/value_options.h"
#include "migration/replication_target.h"

// The request that recovers a machine from its replica, from the options of the command that
// recovers machines. The command reads and checks the options; this only builds.

namespace CommandLine {

/// The options that the request is made of. All belong to the command, which outlives this.
struct ReplicaRecoveryOptions {
  const StrictGuidOption& ReplicaId;
  const SwitchOption& StartAfterRecovery;
  const LocationOption& Storage;
  const VMServerOptionWithCredentials& Server;
  const TextOption& ProvisioningMode;
  /// The new machine's name: the value of "--vmname".
  std::optional<std::u16string> Name;
  const TextOption& ResourcePool;
  const BoolOption& OriginalHierarchy;
  const LocationOption& VirtualCenter;
  const TextOption& Network;
};

/// Where the machine goes, as the request says it: 0 back to where the original was, 1 to the
/// given place, and 2 to the given place within the original's hierarchy.
std::uint32_t GetReplicaLocationType(const ReplicaRecoveryOptions& options, RemoteAccess& target);

/// Resolves the replica's host, and for a location other than 0 the target (see
/// replication_target.h). A network is sent as it was typed.
Replication::RestoreRequest BuildReplicaRestoreRequest(const ReplicaRecoveryOptions& options,
                                                       RemoteAccess& target);

}  // namespace CommandLine
