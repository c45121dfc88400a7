#include "migration/vm_target_options.h"

#include <algorithm>

#include "base/common/format.h"
#include "base/common/guid.h"
#include "base/common/one_answer.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/value_text.h"
#include "messages/migration_restore.h"
#include "messages/vm_lookups.h"
#include "migration/instance_parameters.h"
#include "migration/inventory.h"
#include "migration/lookup_errors.h"
#include "migration/platform_tables.h"
#include "migration/restore_error_codes.h"
#include "migration/vm_lookup.h"

namespace MigrationManagement {

using Common::Error;
using InstanceManagement::Instance;

namespace {

using CommandLine::InstanceType::VirtualCluster;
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

/// The one server or cluster of the path, or else of the id, among the instances; nothing when
/// neither is given. A server that is not there is an error, rather than one without a host or a
/// version.
std::optional<Instance> NamedServerAmong(const std::list<Instance>& instances,
                                         const std::optional<std::u16string>& path,
                                         const std::optional<Common::Guid>& id) {
  if (!path && !id)
    return std::nullopt;
  std::list<Instance> found;
  for (const Instance& instance : instances) {
    if ((instance.Type == VirtualServer || instance.Type == VirtualCluster) &&
        (path ? instance.FullPath == *path : instance.ID == *id))
      found.push_back(instance);
  }
  return CommandLine::TheOneFound(std::move(found), Msg::VirtualServerWord,
                                  path ? *path : Common::GuidToText(*id));
}

std::optional<Instance> FindNamedServer(RemoteAccess& target,
                                        const std::optional<std::u16string>& path,
                                        const std::optional<Common::Guid>& id) {
  if (!path && !id)
    return std::nullopt;
  return NamedServerAmong(ListInstances(target), path, id);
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

/// The server that runs the existing machine recovered into, where the inventory says which: its
/// host is the machine's, whatever server of the machine's type is listed first. A server that the
/// inventory does not show is an error.
std::optional<Instance> ServerOfMachine(RemoteAccess& target, const TargetVm& machine) {
  if (!machine.Machine)
    return std::nullopt;
  const std::u16string server =
      GetInstanceParameter(*machine.Machine, CommandLine::InstanceParameter::Server);
  if (server.empty())
    return std::nullopt;
  return NamedServerAmong(ListInstances(target), std::nullopt, CommandLine::Utils::ToGuid(server));
}

/// The one text by which the options name an existing machine: the id, or else the
/// configuration path, or else the name; messages name it by `shown`, as the line shows it.
CommandLine::VmNaming NamedMachine(const VmRestoreOptions& options, std::u16string_view shown) {
  if (options.HasVMID())
    return {.Id = options.GetVMID(), .Shown = std::u16string(shown)};
  if (options.HasVMConfig())
    return {.Config = options.GetVMConfig(), .Shown = std::u16string(shown)};
  return {.Name = GetVmNameText(options), .Shown = std::u16string(shown)};
}

}  // namespace

const TargetVm& VmTargetOptions::GetTargetVm(RemoteAccess& target) {
  if (!Decided)
    Decided = FindTargetVm(Options, ShownMachine, target);
  return *Decided;
}

std::u16string GetVmNameText(const VmRestoreOptions& options) {
  return options.HasVMName() ? options.GetVMName() : std::u16string();
}

std::optional<std::u16string> GetVmConfigPath(const VmRestoreOptions& options) {
  if (!options.HasVMConfig())
    return std::nullopt;
  return options.GetVMConfig();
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

TargetVm FindTargetVm(const VmRestoreOptions& options, std::u16string_view shownMachine,
                      RemoteAccess& target) {
  if (!options.HasVMID() && !options.HasVMConfig()) {
    if (options.HasVMType())
      return {};
    if (!options.HasVMName())
      throw Error(Code::VmNameMissing, Msg::VmNameMissing);
  }
  const CommandLine::VmNaming naming = NamedMachine(options, shownMachine);
  // The id of a default instance, which no machine has.
  if (naming.Id &&
      CommandLine::Utils::ToGuid(*naming.Id, Common::ShownValue(naming.Shown)) == Common::Guid())
    throw CommandLine::NotResolvedError(Msg::VirtualMachineWord, naming.Shown);

  // The server named, and the machines, from one reading of the inventory. A machine that another
  // server runs is not the one meant, whose name is then that of a new machine on this server. A
  // cluster narrows nothing: the inventory does not say which of its servers runs a machine.
  const std::list<Instance> instances = ListInstances(target);
  const std::optional<Instance> server =
      NamedServerAmong(instances, ServerPath(options), ServerId(options));
  std::optional<Common::Guid> runningOn;
  if (server && server->Type == VirtualServer)
    runningOn = server->ID;
  std::list<Instance> found = CommandLine::FindVmInstances(instances, naming, runningOn);

  if (naming.Id)
    return {.NewVm = false,
            .Machine = CommandLine::TheOneVm(
                std::move(found), naming,
                CommandLine::NotResolvedError(Msg::VirtualMachineWord, naming.Shown))};
  if (naming.Config) {
    // A configuration that no machine has yet is made into one by the migration service.
    if (found.empty())
      return {.NewVm = false, .Machine = std::nullopt, .FromConfiguration = true};
    return {.NewVm = false,
            .Machine = CommandLine::TheOneVm(std::move(found), naming, Error()),
            .FromConfiguration = true};
  }
  std::optional<Instance> machine = Common::AtMostOne(
      std::move(found), naming, [](const CommandLine::VmNaming& named, const auto& all) {
        return Error(Code::VmNameAmbiguous, Msg::VmNameAmbiguous)
            .SetNested(CommandLine::SeveralVmsError(CommandLine::IdsOf(all), named));
      });
  if (!machine)
    return {};
  return {.NewVm = false, .Machine = std::move(machine)};
}

std::u16string GetTargetVmUri(const TargetVm& machine) {
  if (!machine.Machine)
    return {};
  std::u16string uri = GetInstanceParameter(*machine.Machine, CommandLine::InstanceParameter::Uri);
  if (uri.empty() && !machine.FromConfiguration)
    throw Error(CommandLine::Code::InvalidArgument,
                Common::Format(Msg::VmWithoutUri, machine.Machine->FullPath,
                               Common::GuidToText(machine.Machine->ID)));
  return uri;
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
  // A server named has narrowed the machines to its own already.
  const bool serverNamed = ServerPath(options) || ServerId(options);
  const bool machineNamed = options.HasVMID() || options.HasVMConfig() || options.HasVMName();
  std::optional<Instance> own;
  if (!serverNamed && machineNamed)
    own = ServerOfMachine(target, holder.GetTargetVm(target));
  configuration.Host =
      own ? GetInstanceParameter(*own, u"VSHost")
          : GetServerParameter(target, ServerPath(options), ServerId(options), configuration.Type,
                               u"VSHost", Error(Code::HostNotFound, Msg::HostNotFound));
  configuration.TargetUri = GetTargetVmUri(holder.GetTargetVm(target));
}

void RequireTargetUri(const VmTargetOptions& options, const VMRestoreParameters& parameters) {
  if ((parameters.Flags & RestoreFlags::ExistingVm) == RestoreFlags::ExistingVm &&
      parameters.VM.TargetUri.empty())
    throw CommandLine::NotResolvedError(Msg::VirtualMachineWord, options.GetShownMachine());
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
