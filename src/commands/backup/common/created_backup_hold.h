#pragma once

#include <cstdint>
#include <optional>

#include "domains/item_tree/items/item.h"
#include "framework/host_api/remote_access.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// Holds a backup that the result of a backup names to the backup that the command asked for: one
/// made no earlier than `workBegan`, when the command's own activity began (both in seconds since
/// 1970, by the service's clock; none if the activity told no start, which holds no backup), in an
/// archive that a stage of `route` names,
/// by its vault and its name (where a variable of the name, such as "%Machine Name%", stands for
/// any text). `backup` is its item, found by its URI in `context`, in which the name of its archive
/// is read too; the archive is found as every command finds one that a user names. Throws
/// Code::BackupNotMadeHere, naming the backup and what the command asked for, or the failure of a
/// lookup; an archive of the name that a stage's vault lacks is no failure, but leaves that stage
/// out.
void HoldCreatedBackup(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                       std::optional<std::int64_t> workBegan, const Gtob::Gxt::Item& backup,
                       const Por::SharedUnit& context);

}  // namespace CommandLine::BackupCommand
