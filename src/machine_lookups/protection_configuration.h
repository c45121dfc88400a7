#pragma once

#include "framework/host_api/remote_access.h"
#include "types/machine_configuration.h"

namespace DiskManagement {
struct RestoreBackupOptions;
}

// The settings that a machine keeps for its backups and recoveries, which is what
// --use_registry_defaults asks for. Take them first, so that the user's options override them.

namespace CommandLine {

/// The built-in defaults if the machine has none to give. Its failure is only traced.
ConfigurationManagement::ProtectionConfiguration GetProtectionConfiguration(RemoteAccess& target);

/// Writes those of a machine's recovery settings that a disk recovery has.
void ApplyDefaultDiskRestoreOptions(const ConfigurationManagement::RestoreConfiguration& defaults,
                                    DiskManagement::RestoreBackupOptions& options);

}  // namespace CommandLine
