#include "migration/inventory.h"

#include <algorithm>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "framework/utils/string_utils.h"
#include "interfaces/archive.h"
#include "interfaces/instance.h"
#include "interfaces/migration.h"
#include "messages/migration_restore.h"
#include "migration/instance_parameters.h"
#include "migration/platform_tables.h"

namespace MigrationManagement {
namespace {

using CommandLine::Call;

/// The metadata entry of a backup that describes the machine in it.
constexpr std::string_view MachineMetadataKey = "vm";

template <typename Match>
Instance FindFirst(CommandLine::RemoteAccess& target, Match match) {
  const std::list<Instance> instances = ListInstances(target);
  const auto found = std::find_if(instances.begin(), instances.end(), match);
  return found == instances.end() ? Instance{} : *found;
}

}  // namespace

std::list<Instance> ListInstances(CommandLine::RemoteAccess& target) {
  using namespace InstanceManagement::InstanceManager;
  std::list<Common::Guid> ids;
  Call(target, MakeGetIDsRequest(ids));
  // An instance listed without an id answers no id asked: no record can be proven to be its.
  ids.remove(Common::Guid{});
  std::list<Instance> instances;
  Call(target, MakeGetListRequest(CommandLine::EachOnce(ids), instances));
  return instances;
}

Instance FindServerByVmType(CommandLine::RemoteAccess& target, std::uint16_t vmType,
                            std::uint32_t kind) {
  return FindFirst(target, [&](const Instance& instance) {
    return instance.Type == kind &&
           CommandLine::VmTypeFromPlatformName(
               GetInstanceParameter(instance, CommandLine::InstanceParameter::Platform)) == vmType;
  });
}

std::u16string GetInstanceParameter(const Instance& instance, std::u16string_view name) {
  return CommandLine::GetInstanceAttribute(instance, name);
}

VMInfo GetVmInfoFromBackup(CommandLine::RemoteAccess& target, std::u16string_view backupUri,
                           const AccessManagement::Logon& credentials,
                           std::u16string_view archivePassword) {
  std::vector<ArchiveManagement::SliceInfo> backups;
  Call(target, ArchiveManagement::ArchiveManager::MakeGetSlicesInfoRequest(
                   {std::u16string(backupUri)}, std::u16string(archivePassword), credentials,
                   {.IncludeAdditionalInformation = true}, backups));
  // The request holds its answer to the backup asked: a machine described by another backup, or
  // by two, would be taken for the one in this backup.
  if (backups.empty())
    return {};
  const auto& metadata = backups.front().MetaInformation;
  const auto description = metadata.find(std::string(MachineMetadataKey));
  if (description == metadata.end())
    return {};
  VMInfo machine;
  Call(target, MigrationManager::MakeGetVMInfoFromMetaRequest(description->second, machine));
  return machine;
}

VMInfo GetVmInfoFromBackup(CommandLine::RemoteAccess& target, const SourceOptions& source) {
  return GetVmInfoFromBackup(target, source.GetSliceUri(), source.GetLocation().GetCredentials(),
                             source.GetArchivePassword());
}

}  // namespace MigrationManagement
