#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "enterprise/command_line/host_api/remote_access.h"
#include "enterprise/migration/common/version.h"
#include "interfaces/migration.h"
#include "types/migration_restore.h"

// The machine that a recovery goes into, as the user named it: an existing one, by id, name or
// configuration path, or a new one of a type, on a server. What the names stand for is looked up
// in the target's instances, anew for each question; one that names nothing reads as empty.

namespace MigrationManagement {

using CommandLine::RemoteAccess;

/// The options, and whether they make a new machine, which is asked once.
class VmTargetOptions {
public:
  explicit VmTargetOptions(VmRestoreOptions options) : Options(std::move(options)) {}

  /// Decided on the first call; the later ones ask nothing. A failure leaves it undecided.
  bool IsRestoreToNewVm(RemoteAccess& target);

  const VmRestoreOptions& GetOptions() const { return Options; }

private:
  VmRestoreOptions Options;
  std::optional<bool> RestoreToNewVm;
};

/// The flags of VMRestoreParameters that the options set.
namespace RestoreFlags {
inline constexpr std::uint32_t PowerOn = 0x1;
inline constexpr std::uint32_t ExistingVm = 0x6;
inline constexpr std::uint32_t VirtualCluster = 0x8;
inline constexpr std::uint32_t IncrementalRollback = 0x10;
}  // namespace RestoreFlags

std::u16string GetVmIdText(const VmRestoreOptions& options);
std::u16string GetVmNameText(const VmRestoreOptions& options);
std::optional<std::u16string> GetVmConfigPath(const VmRestoreOptions& options);
bool HasVmId(const VmRestoreOptions& options);
bool IsIncrementalWithSnapshot(const VmRestoreOptions& options);
std::optional<AccessManagement::Logon> GetVmStorageCredentials(const VmRestoreOptions& options);

/// The type given, or that of the server named; nothing when neither tells.
std::optional<std::uint16_t> GetTargetVmType(const VmRestoreOptions& options, RemoteAccess& target);
/// The same, or else the type of the backed-up machine.
std::uint16_t DetermineTargetVmType(const VmRestoreOptions& options, RemoteAccess& target,
                                    const VMInfo& backup);
/// The machine to recover into, by id, by name, or by the path of its configuration.
std::u16string GetExistingVmUri(const VmRestoreOptions& options, RemoteAccess& target);
/// A machine named by id or configuration path exists; one of a type is new; one named only by
/// its name is new unless a machine has that name. Code::VmNameMissing when there is nothing to
/// go by, and Code::VmNameAmbiguous when several machines have the name.
bool DetermineRestoreToNewVM(const VmRestoreOptions& options, RemoteAccess& target);
bool IsTargetVirtualCluster(RemoteAccess& target, const std::optional<std::u16string>& serverPath,
                            const std::optional<Common::Guid>& serverId, std::uint16_t vmType);

/// Completes the configuration with the name, memory, processors, storage, network, host and the
/// machine to recover into. Code::HostNotFound when neither a server nor a type is known.
void FillVmConfiguration(const VmRestoreOptions& options, VMConfiguration& configuration,
                         RemoteAccess& target);
/// The same for the parameters' machine, and sets their flags.
void FillVmRestoreParameters(VmTargetOptions& options, VMRestoreParameters& parameters,
                             RemoteAccess& target);

/// The version of the server named, or of the first of the type. Code::HostVersionNotFound when
/// neither is known.
std::u16string GetVMHostVersion(const std::optional<std::u16string>& serverPath,
                                const std::optional<Common::Guid>& serverId, std::uint16_t vmType,
                                RemoteAccess& target);
Version GetTargetHostVersion(const VmRestoreOptions& options, std::uint16_t vmType,
                             RemoteAccess& target);

}  // namespace MigrationManagement
