#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "domains/versions/version.h"
#include "framework/host_api/remote_access.h"
#include "interfaces/migration.h"
#include "types/instance.h"
#include "types/migration_restore.h"

// The machine that a recovery goes into, as the user named it: an existing one, by id, name or
// configuration path, or a new one of a type, on a server. What the names stand for is looked up
// in the target's instances. A server, cluster or machine that the user names must be there, and
// be one: none and several are errors that name what was asked (see lookup_errors.h). Only a
// configuration path may name a machine that is not there yet, which the migration service then
// makes.

namespace MigrationManagement {

using CommandLine::RemoteAccess;
using InstanceManagement::Instance;

/// Where the options send the recovery.
struct TargetVm {
  bool NewVm = true;
  /// The existing machine that was found; nothing for a new one, and for a configuration path
  /// that no machine has.
  std::optional<Instance> Machine;
  /// Named by its configuration, which the migration service makes into a machine and whose
  /// address it gives.
  bool FromConfiguration = false;
};

/// The options, and the machine that they name, which is looked up once. The record is sent as it
/// is and keeps no shown form: the command hands over, beside it, the machine's text as the line
/// shows it, by which every message names the machine.
class VmTargetOptions {
public:
  VmTargetOptions(VmRestoreOptions options, std::u16string shownMachine)
    : Options(std::move(options)), ShownMachine(std::move(shownMachine)) {}

  /// Decided on the first call; the later ones ask nothing. A failure leaves it undecided.
  bool IsRestoreToNewVm(RemoteAccess& target) { return GetTargetVm(target).NewVm; }
  /// The same decision, with the machine that it found.
  const TargetVm& GetTargetVm(RemoteAccess& target);

  const VmRestoreOptions& GetOptions() const { return Options; }
  /// The id, configuration path or name given, as the line shows it.
  const std::u16string& GetShownMachine() const { return ShownMachine; }

private:
  VmRestoreOptions Options;
  std::u16string ShownMachine;
  std::optional<TargetVm> Decided;
};

/// The flags of VMRestoreParameters that the options set.
namespace RestoreFlags {
inline constexpr std::uint32_t PowerOn = 0x1;
inline constexpr std::uint32_t ExistingVm = 0x6;
inline constexpr std::uint32_t VirtualCluster = 0x8;
inline constexpr std::uint32_t IncrementalRollback = 0x10;
}  // namespace RestoreFlags

std::u16string GetVmNameText(const VmRestoreOptions& options);
std::optional<std::u16string> GetVmConfigPath(const VmRestoreOptions& options);
bool IsIncrementalWithSnapshot(const VmRestoreOptions& options);
std::optional<AccessManagement::Logon> GetVmStorageCredentials(const VmRestoreOptions& options);

/// The type given, or that of the server named; nothing when neither tells.
std::optional<std::uint16_t> GetTargetVmType(const VmRestoreOptions& options, RemoteAccess& target);
/// The same, or else the type of the backed-up machine.
std::uint16_t DetermineTargetVmType(const VmRestoreOptions& options, RemoteAccess& target,
                                    const VMInfo& backup);
/// The machine to recover into, looked up once in the instances (see vm_lookup.h). By id: the
/// machine of that id, which must be there. By configuration path: the one machine of that path,
/// if any. Otherwise one of a type is new, and one named only by its name is new unless a machine
/// has that name. A server named narrows the lookup to the machines that it may run.
/// Code::VmNameMissing when there is nothing to go by, and Code::VmNameAmbiguous when several
/// machines have the name. An error that names the machine quotes `shownMachine`.
TargetVm FindTargetVm(const VmRestoreOptions& options, std::u16string_view shownMachine,
                      RemoteAccess& target);
/// The address of the machine found, which it must have unless the migration service is to give
/// it; empty for none.
std::u16string GetTargetVmUri(const TargetVm& machine);
bool IsTargetVirtualCluster(RemoteAccess& target, const std::optional<std::u16string>& serverPath,
                            const std::optional<Common::Guid>& serverId, std::uint16_t vmType);

/// Completes the configuration with the name, memory, processors, storage, network, host and the
/// machine to recover into. Code::HostNotFound when neither a server nor a type is known.
void FillVmConfiguration(VmTargetOptions& options, VMConfiguration& configuration,
                         RemoteAccess& target);
/// Throws unless a recovery into an existing machine has the machine's address; the error names
/// the machine by its shown text.
void RequireTargetUri(const VmTargetOptions& options, const VMRestoreParameters& parameters);
/// The same for the parameters' machine, and sets their flags.
void FillVmRestoreParameters(VmTargetOptions& options, VMRestoreParameters& parameters,
                             RemoteAccess& target);

/// The version of the server named, or of the first of the type. Code::HostVersionNotFound when
/// neither is given.
std::u16string GetVMHostVersion(const std::optional<std::u16string>& serverPath,
                                const std::optional<Common::Guid>& serverId, std::uint16_t vmType,
                                RemoteAccess& target);
Version GetTargetHostVersion(const VmRestoreOptions& options, std::uint16_t vmType,
                             RemoteAccess& target);

}  // namespace MigrationManagement
