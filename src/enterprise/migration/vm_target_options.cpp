#include "enterprise/migration/vm_target_options.h"

#include <algorithm>

#include "core/common/guid.h"
#include "enterprise/migration/inventory.h"
#include "enterprise/migration/platform_tables.h"
#include "enterprise/migration/restore_error_codes.h"
#include "messages/migration_restore.h"

namespace MigrationManagement {

using Common::Error;
using InstanceManagement::Instance;

namespace {

constexpr std::uint32_t IncrementalWithSnapshot = 1;
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

std::optional<std::u16string> ServerPath(const VmRestoreOptions& options) {
  if (!options.HasVMServerName())
    return std::nullopt;
  return options.GetVMServerName();
}

std::optional<Common::Guid> ServerId(const VmRestoreOptions& options) {
  if (!options.HasVMServerID())
    return std::nullopt;
  return options.GetVMServerID();
}

/// The server named by path or else by id; nothing when neither is given.
std::optional<Instance> FindNamedServer(RemoteAccess& target,
                                        const std::optional<std::u16string>& path,
                                        const std::optional<Common::Guid>& id,
                                        std::uint32_t kind = InstanceKind::VirtualServer) {
  if (path)
    return FindInstanceByPath(target, *path, kind);
  if (id)
    return FindInstanceById(target, *id, kind);
  return std::nullopt;
}

/// A parameter of the server named, or of the first server of the type; `missing` when neither
/// is known.
std::u16string GetServerParameter(RemoteAccess& target, const std::optional<std::u16string>& path,
                                  const std::optional<Common::Guid>& id, std::uint16_t vmType,
                                  std::u16string_view name, Error missing) {
  if (const std::optional<Instance> server = FindNamedServer(target, path, id))
    return GetInstanceParameter(*server, name);
  if (vmType == CommandLine::UnknownVmType)
    throw missing;
  return GetInstanceParameter(FindServerByVmType(target, vmType, InstanceKind::VirtualServer),
                              name);
}

}  // namespace

bool VmTargetOptions::IsRestoreToNewVm(RemoteAccess& target) {
  if (!RestoreToNewVm)
    RestoreToNewVm = DetermineRestoreToNewVM(Options, target);
  return *RestoreToNewVm;
}

std::u16string GetVmIdText(const VmRestoreOptions& options) {
  return options.HasVMID() ? options.GetVMID() : std::u16string();
}

std::u16string GetVmNameText(const VmRestoreOptions& options) {
  return options.HasVMName() ? options.GetVMName() : std::u16string();
}

std::optional<std::u16string> GetVmConfigPath(const VmRestoreOptions& options) {
  if (!options.HasVMConfig())
    return std::nullopt;
  return options.GetVMConfig();
}

bool HasVmId(const VmRestoreOptions& options) {
  return options.HasVMID();
}

bool IsIncrementalWithSnapshot(const VmRestoreOptions& options) {
  return options.HasVMRecoverMode() &&
         static_cast<std::uint32_t>(options.GetVMRecoverMode()) == IncrementalWithSnapshot;
}

std::optional<AccessManagement::Logon> GetVmStorageCredentials(const VmRestoreOptions& options) {
  if (!options.HasVMStorage())
    return std::nullopt;
  const LocationOptions storage = options.GetVMStorage();
  if (!storage.HasCredentials())
    return std::nullopt;
  return storage.GetCredentials();
}

std::optional<std::uint16_t> GetTargetVmType(const VmRestoreOptions& options,
                                             RemoteAccess& target) {
  if (options.HasVMType())
    return options.GetVMType();
  const std::optional<Instance> server =
      FindNamedServer(target, ServerPath(options), ServerId(options));
  if (!server)
    return std::nullopt;
  const std::u16string platform = GetInstanceParameter(*server, u"Type");
  if (platform.empty())
    return std::nullopt;
  return CommandLine::VmTypeFromPlatformName(platform);
}

std::uint16_t DetermineTargetVmType(const VmRestoreOptions& options, RemoteAccess& target,
                                    const VMInfo& backup) {
  return GetTargetVmType(options, target)
      .value_or(CommandLine::VmTypeFromPlatformName(backup.Type));
}

std::u16string GetExistingVmUri(const VmRestoreOptions& options, RemoteAccess& target) {
  if (options.HasVMID()) {
    // An id that is no GUID looks up the zero GUID, which no machine has.
    const Common::Guid id = Common::GuidFromString(options.GetVMID()).value_or(Common::Guid());
    return GetInstanceParameter(FindInstanceById(target, id, InstanceKind::VirtualMachine), u"Uri");
  }
  if (!options.HasVMConfig())
    return GetInstanceParameter(
        FindInstanceByPath(target, GetVmNameText(options), InstanceKind::VirtualMachine), u"Uri");
  const std::u16string path = options.GetVMConfig();
  for (const Instance& instance : ListInstances(target)) {
    if (GetInstanceParameter(instance, u"Path") == path)
      return GetInstanceParameter(instance, u"Uri");
  }
  return {};
}

bool DetermineRestoreToNewVM(const VmRestoreOptions& options, RemoteAccess& target) {
  if (options.HasVMConfig() || options.HasVMID())
    return false;
  if (options.HasVMType())
    return true;
  if (!options.HasVMName())
    throw Error(Code::VmNameMissing, Msg::VmNameMissing);
  const std::u16string name = options.GetVMName();
  const std::list<Instance> instances = ListInstances(target);
  const auto named = std::ranges::count_if(instances, [&](const Instance& one) {
    return one.Type == InstanceKind::VirtualMachine && GetInstanceParameter(one, u"Name") == name;
  });
  if (named > 1)
    throw Error(Code::VmNameAmbiguous, Msg::VmNameAmbiguous);
  return named == 0;
}

bool IsTargetVirtualCluster(RemoteAccess& target, const std::optional<std::u16string>& serverPath,
                            const std::optional<Common::Guid>& serverId, std::uint16_t vmType) {
  if (const std::optional<Instance> cluster =
          FindNamedServer(target, serverPath, serverId, InstanceKind::VirtualCluster))
    return cluster->Type == InstanceKind::VirtualCluster;
  if (vmType == CommandLine::UnknownVmType)
    return false;
  for (const Instance& instance : ListInstances(target)) {
    if (instance.Type == InstanceKind::VirtualServer &&
        CommandLine::VmTypeFromPlatformName(GetInstanceParameter(instance, u"Type")) == vmType)
      return instance.Parameters.contains(u"VirtualCluster");
  }
  return false;
}

void FillVmConfiguration(const VmRestoreOptions& options, VMConfiguration& configuration,
                         RemoteAccess& target) {
  if (options.HasVMName())
    configuration.Name = options.GetVMName();
  if (options.HasMemoryMB())
    configuration.Memory = options.GetMemoryMB() * MiB;
  if (options.HasProcessors())
    configuration.Processors = options.GetProcessors();
  if (options.HasVMStorage()) {
    const LocationOptions storage = options.GetVMStorage();
    if (storage.HasUri()) {
      configuration.Storage = storage.GetUri();
      for (VMDisk& disk : configuration.Disks)
        disk.Storage = configuration.Storage;
    }
  }
  if (options.HasVMNetwork()) {
    configuration.Network.IsTemplate = true;
    configuration.Network.NetworkAdapters.push_back(
        {.Type = 0, .NetworkName = options.GetVMNetwork(), .Connected = true});
  }
  configuration.Host =
      GetServerParameter(target, ServerPath(options), ServerId(options), configuration.Type,
                         u"VSHost", Error(Code::HostNotFound, Msg::HostNotFound));
  configuration.TargetUri = GetExistingVmUri(options, target);
}

void FillVmRestoreParameters(VmTargetOptions& options, VMRestoreParameters& parameters,
                             RemoteAccess& target) {
  const VmRestoreOptions& given = options.GetOptions();
  FillVmConfiguration(given, parameters.VM, target);
  // A machine is started only when the user asked for that, not merely named the option.
  if (given.HasPowerOn() && given.GetPowerOn())
    parameters.Flags = RestoreFlags::PowerOn;
  if (!options.IsRestoreToNewVm(target))
    parameters.Flags |= RestoreFlags::ExistingVm;
  if (IsTargetVirtualCluster(target, ServerPath(given), ServerId(given), parameters.VM.Type))
    parameters.Flags |= RestoreFlags::VirtualCluster;
}

std::u16string GetVMHostVersion(const std::optional<std::u16string>& serverPath,
                                const std::optional<Common::Guid>& serverId, std::uint16_t vmType,
                                RemoteAccess& target) {
  return GetServerParameter(target, serverPath, serverId, vmType, u"Version",
                            Error(Code::HostVersionNotFound, Msg::HostVersionNotFound));
}

Version GetTargetHostVersion(const VmRestoreOptions& options, std::uint16_t vmType,
                             RemoteAccess& target) {
  return ParseVersion(GetVMHostVersion(ServerPath(options), ServerId(options), vmType, target));
}

}  // namespace MigrationManagement
