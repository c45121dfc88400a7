#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domains/item_tree/items/item.h"
#include "framework/host_api/remote_access.h"
#include "types/backup_plan.h"

// What holds the backups that the result of a backup names to the backups that the command made.
// A backup records nothing of the plan or the activity that made it, so it is held by what the
// command knows of its own: the archives that its stages name, the backups that those held before
// the command sent its plan, and when its own activity began. Each function throws
// Code::BackupNotMadeHere, naming the backup and what it contradicts, or the failure of a lookup.
//
// The archives of a stage are found in its vault as every command finds an archive that a user
// names: by the stage's name, or, for a name with a variable (such as "%Machine Name%", which the
// service fills in), each archive of the vault whose name the variable can give. A vault without
// such an archive is no failure, but leaves that stage out.

namespace CommandLine::BackupCommand {

/// A backup that an archive of the route held before the command began.
struct EarlierBackup {
  std::u16string Uri;
  /// The archive, for a refusal: "'daily' in '/srv/backups'".
  std::u16string Archive;
};

/// Every backup of every archive that a stage of `route` names, read in `context` (the logon of
/// each stage takes the place of the one it has). For a command that is to tell what it made: read
/// before it sends the plan, none of them is what the command makes.
std::vector<EarlierBackup> ReadEarlierBackups(RemoteAccess& target,
                                              const Gtob::Dto::DataRoute& route,
                                              const Por::SharedUnit& context);

/// Holds the URIs that the result names, by themselves, before anything is read of their backups:
/// each is none of the `earlier` backups, as paths compare, and lies within the URI of an archive
/// that a stage names, found once for all of them.
void HoldNamedBackups(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                      const std::vector<EarlierBackup>& earlier,
                      std::span<const std::u16string> uris, const Por::SharedUnit& context);

/// Holds the item of a backup so named, found by its URI, to the start of the activity that named
/// it: it was made no earlier than `workBegan` (in seconds since 1970, by the service's clock,
/// which dates both; none if the activity told no start, which holds no backup).
void HoldMadeSince(std::optional<std::int64_t> workBegan, const Gtob::Gxt::Item& backup);

}  // namespace CommandLine::BackupCommand
