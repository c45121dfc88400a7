#include "enterprise/migration/vm_target_options.h"

#include <algorithm>

#include "core/common/format.h"
#include "core/common/guid.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "enterprise/command_line/utils/value_text.h"
#include "enterprise/migration/inventory.h"
#include "enterprise/migration/lookup_errors.h"
#include "enterprise/migration/platform_tables.h"
#include "enterprise/migration/restore_error_codes.h"
#include "messages/migration_restore.h"
#include "messages/vm_lookups.h"

namespace MigrationManagement {

using Common::Error;
using InstanceManagement::Instance;

namespace {

using CommandLine::InstanceType::VirtualCluster;
using CommandLine::InstanceType::VirtualMachine;
using CommandLine::InstanceType::VirtualServer;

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

/// Every instance that the predicate accepts, in the service's order.
template <typename Match>
std::list<Instance> FindAll(RemoteAccess& target, Match match) {
  std::list<Instance> found = ListInstances(target);
  found.remove_if([&](const Instance& instance) { return !match(instance); });
  return found;
}

/// The one server or cluster of the path, or else of the id; nothing when neither is given. A
/// server that is not there is an error, rather than one without a host or a version.
std::optional<Instance> FindNamedServer(RemoteAccess& target,
                                        const std::optional<std::u16string>& path,
                                        const std::optional<Common::Guid>& id) {
  if (!path && !id)
    return std::nullopt;
  std::list<Instance> found = FindAll(target, [&](const Instance& instance) {
    return (instance.Type == VirtualServer || instance.Type == VirtualCluster) &&
           (path ? instance.FullPath == *path : instance.ID == *id);
  });
  return CommandLine::TheOneFound(std::move(found), Msg::VirtualServerWord,
                                  path ? *path : Common::GuidToText(*id));
}

/// A parameter of the server named, or of the first server of the type; `missing` when neither
/// is given.
std::u16string GetServerParameter(RemoteAccess& target, const std::optional<std::u16string>& path,
                                  const std::optional<Common::Guid>& id, std::uint16_t vmType,
                                  std::u16string_view name, Error missing) {
  if (const std::optional<Instance> server = FindNamedServer(target, path, id))
    return GetInstanceParameter(*server, name);
  if (vmType == CommandLine::UnknownVmType)
    throw missing;
  return GetInstanceParameter(FindServerByVmType(target, vmType, VirtualServer), name);
}

/// The text by which the options name an existing machine.
std::u16string NamedMachine(const VmRestoreOptions& options) {
  if (options.HasVMID())
    return options.GetVMID();
  if (options.HasVMConfig())
    return options.GetVMConfig();
  return GetVmNameText(options);
}

}  // namespace

const TargetVm& VmTargetOptions::GetTargetVm(RemoteAccess& target) {
  if (!Decided)
    Decided = FindTargetVm(Options, target);
  return *Decided;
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

TargetVm FindTargetVm(const VmRestoreOptions& options, RemoteAccess& target) {
  if (options.HasVMID()) {
    const std::u16string text = options.GetVMID();
    const Common::Guid id = CommandLine::Utils::ToGuid(text);
    // The id of a default instance, which no machine has.
    if (id == Common::Guid())
      throw CommandLine::NotResolvedError(Msg::VirtualMachineWord, text);
    std::list<Instance> found = FindAll(target, [&](const Instance& instance) {
      return instance.Type == VirtualMachine && instance.ID == id;
    });
    return {.NewVm = false,
            .Machine = CommandLine::TheOneFound(std::move(found), Msg::VirtualMachineWord, text)};
  }
  if (options.HasVMConfig()) {
    // A configuration that no machine has yet is made into one by the migration service.
    const std::u16string path = options.GetVMConfig();
    std::list<Instance> found = FindAll(target, [&](const Instance& instance) {
      return GetInstanceParameter(instance, u"Path") == path;
    });
    if (found.empty())
      return {.NewVm = false, .Machine = std::nullopt, .FromConfiguration = true};
    return {.NewVm = false,
            .Machine = CommandLine::TheOneFound(std::move(found), Msg::VirtualMachineWord, path),
            .FromConfiguration = true};
  }
  if (options.HasVMType())
    return {};
  if (!options.HasVMName())
    throw Error(Code::VmNameMissing, Msg::VmNameMissing);
  const std::u16string name = options.GetVMName();
  std::list<Instance> named = FindAll(target, [&](const Instance& instance) {
    return instance.Type == VirtualMachine && GetInstanceParameter(instance, u"Name") == name;
  });
  if (named.empty())
    return {};
  if (named.size() > 1)
    throw Error(Code::VmNameAmbiguous, Msg::VmNameAmbiguous)
        .SetNested(
            CommandLine::AmbiguousError(Msg::VirtualMachineWord, name, CommandLine::IdsOf(named)));
  return {.NewVm = false, .Machine = std::move(named.front())};
}

std::u16string GetTargetVmUri(const TargetVm& machine) {
  if (!machine.Machine)
    return {};
  std::u16string uri = GetInstanceParameter(*machine.Machine, u"Uri");
  if (uri.empty() && !machine.FromConfiguration)
    throw Error(CommandLine::Code::InvalidArgument,
                Common::Format(Msg::VmWithoutUri, machine.Machine->FullPath,
                               Common::GuidToText(machine.Machine->ID)));
  return uri;
}

bool DetermineRestoreToNewVM(const VmRestoreOptions& options, RemoteAccess& target) {
  return FindTargetVm(options, target).NewVm;
}

bool IsTargetVirtualCluster(RemoteAccess& target, const std::optional<std::u16string>& serverPath,
                            const std::optional<Common::Guid>& serverId, std::uint16_t vmType) {
  if (const std::optional<Instance> named = FindNamedServer(target, serverPath, serverId))
    return named->Type == VirtualCluster;
  if (vmType == CommandLine::UnknownVmType)
    return false;
  for (const Instance& instance : ListInstances(target)) {
    if (instance.Type == VirtualServer &&
        CommandLine::VmTypeFromPlatformName(GetInstanceParameter(instance, u"Type")) == vmType)
      return instance.Parameters.contains(u"VirtualCluster");
  }
  return false;
}

void FillVmConfiguration(VmTargetOptions& holder, VMConfiguration& configuration,
                         RemoteAccess& target) {
  const VmRestoreOptions& options = holder.GetOptions();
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
  configuration.TargetUri = GetTargetVmUri(holder.GetTargetVm(target));
}

void RequireTargetUri(const VmRestoreOptions& options, const VMRestoreParameters& parameters) {
  if ((parameters.Flags & RestoreFlags::ExistingVm) == RestoreFlags::ExistingVm &&
      parameters.VM.TargetUri.empty())
    throw CommandLine::NotResolvedError(Msg::VirtualMachineWord, NamedMachine(options));
}

void FillVmRestoreParameters(VmTargetOptions& options, VMRestoreParameters& parameters,
                             RemoteAccess& target) {
  const VmRestoreOptions& given = options.GetOptions();
  FillVmConfiguration(options, parameters.VM, target);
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
