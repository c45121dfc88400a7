#pragma once

#include <list>
#include <string>
#include <string_view>

#include "migration/instance_browser.h"
#include "types/migration_restore.h"
#include "types/vm_configuration.h"

// What the target's instance service and a backup tell of the virtual infrastructure, for choosing
// where a recovered machine goes. A lookup that finds nothing gives a default instance, whose id is
// the all-zero GUID and whose parameters are all empty: callers test for that. Every lookup lists
// the instances anew, with two requests; a failed request throws the service's error.

namespace MigrationManagement {

using InstanceManagement::Instance;

namespace InstanceKind = CommandLine::InstanceType;

/// Every instance, in the service's order.
std::list<Instance> ListInstances(CommandLine::RemoteAccess& target);

/// The first of the kind whose parameter "Type" names a platform of that machine type. One
/// without the parameter counts as CommandLine::UnknownVmType.
Instance FindServerByVmType(CommandLine::RemoteAccess& target, std::uint16_t vmType,
                            std::uint32_t kind);

/// The first parameter of that name, or the empty text.
std::u16string GetInstanceParameter(const Instance& instance, std::u16string_view name);

/// The machine that the backup holds, as its metadata describes it. Empty when the service gives no
/// backup, or the backup has no description of a machine. A service that answers with another
/// backup than the one asked for, or with more than one, is refused with
/// Code::ArchiveAnswerContradicted, naming the backup asked for and those answered.
VMInfo GetVmInfoFromBackup(CommandLine::RemoteAccess& target, std::u16string_view backupUri,
                           const AccessManagement::Logon& credentials,
                           std::u16string_view archivePassword);
VMInfo GetVmInfoFromBackup(CommandLine::RemoteAccess& target, const SourceOptions& source);

}  // namespace MigrationManagement
