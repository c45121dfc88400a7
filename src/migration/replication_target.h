#pragma once

#include <string>

#include "migration/vm_utilities.h"

// Where a machine goes that is made from a replica, when it does not go back where it was: the
// host that receives it and the settings of the new machine. Falling back from a replica and
// recovering from one build it alike.

namespace CommandLine {

struct CustomLocation {
  const VMServerOptionWithCredentials& Server;
  const LocationOption& VirtualCenter;
  /// The data store; empty for the server's choice.
  std::u16string DataStore;
  /// Empty for the original machine's name.
  std::u16string Name;
  const TextOption& ProvisioningMode;
  const TextOption& ResourcePool;
};

struct CustomLocationTarget {
  Replication::DestinationHost Host;
  Replication::NewDestinationSettings Settings;
};

/// The name template that stands for the original machine's name.
inline constexpr std::u16string_view OriginalMachineNameTemplate = u"[Original Machine Name]";

/// Resolves the server and the resource pool, and checks the provisioning mode; each failure is
/// thrown (see vm_utilities.h).
CustomLocationTarget BuildCustomLocationTarget(RemoteAccess& target, InstanceBrowser& browser,
                                               const CustomLocation& location);

}  // namespace CommandLine
