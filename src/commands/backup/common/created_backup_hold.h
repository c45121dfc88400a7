#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands/backup/common/backup_options.h"
#include "domains/item_tree/items/item.h"
#include "files/uri/backup_address.h"
#include "framework/host_api/remote_access.h"
#include "types/backup_plan.h"

// What holds the backups that the result of a backup names to the backups that the command made.
// A backup records nothing of the plan or the activity that made it, so it is held by what the
// command knows of its own: the archives that its stages name, the backups that those held before
// the command sent its plan, and when its own activity began. Each function throws
// Code::BackupNotMadeHere, naming the backup and what it contradicts, or the failure of a lookup.
//
// The archives of a stage are found in its vault, by the address that the lookup of its location
// found (the destinations' `Vaults`, one for each stage in its place, by which the service names
// the vault however the stage spells it), as every command finds an archive that a user names: by
// the stage's name, or, for a name with a variable (such as "%Machine Name%", which the service
// fills in), each archive of the vault whose name the variable can give. A vault without such an
// archive is no failure, but leaves that stage out. A refusal names a stage's archive and vault as
// the line shows them (the destinations' `Shown`).

namespace CommandLine::BackupCommand {

/// The backups that the archives of the route held before the command began, kept as what tells
/// them apart, their addresses read as addresses (files/uri/backup_address.h), in a memory that
/// does not grow with them: a backup written as its archive's address and an id keeps the id,
/// and any other its whole address read (one listed by its locator alone lies in the archive's
/// vault), both spooled beyond a few hundred kilobytes to a file that no folder shows. So each is
/// compared exactly: none is taken for another.
class EarlierBackups {
public:
  /// None, for a command that tells nothing as made.
  EarlierBackups();
  ~EarlierBackups();
  EarlierBackups(EarlierBackups&&) noexcept;
  EarlierBackups& operator=(EarlierBackups&&) noexcept;

  using Warn = std::function<void(const Common::Error&)>;

  /// Every backup of every archive that a stage of `route` names, read in `context` (the logon of
  /// each stage takes the place of the one it has). For a command that is to tell what it made:
  /// read before it sends the plan, none of them is what the command makes. An archive found in a
  /// vault whose address does not read as that archive's in that vault, by its name, is refused
  /// with Code::ArchiveAnswerContradicted; where the stage's name has a variable, such an archive
  /// is one of many that it may give, and is left out with a warning of that code, handed to
  /// `warn`. An interrupt while they are read ends the command as one that has started nothing.
  static EarlierBackups Read(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                             const BackupOptions::Destinations& destinations,
                             const Por::SharedUnit& context, const Warn& warn);

  /// The archive that held the backup of `address` before, as a refusal names it ("'daily' in
  /// '/srv/backups'"), for each address in its place; none for one that none held. It reads what
  /// is kept once: it may be called once.
  std::vector<std::optional<std::u16string>> FindHolders(
      std::span<const Common::BackupAddress> addresses);

private:
  struct Kept;
  std::unique_ptr<Kept> Backups;
};

/// Holds the URIs that the result names, by themselves, before anything is read of their backups:
/// each reads as the address of a backup, none of the `earlier` backups nor one named before it,
/// and lies in an archive that a stage names, found once for all of them, in the vault of that
/// stage.
void HoldNamedBackups(RemoteAccess& target, const Gtob::Dto::DataRoute& route,
                      const BackupOptions::Destinations& destinations, EarlierBackups& earlier,
                      std::span<const std::u16string> uris, const Por::SharedUnit& context);

/// Holds the item of a backup so named, found by its URI, to the start of the activity that named
/// it: it was made no earlier than `workBegan` (in seconds since 1970, by the service's clock,
/// which dates both; none if the activity told no start, which holds no backup).
void HoldMadeSince(std::optional<std::int64_t> workBegan, const Gtob::Gxt::Item& backup);

}  // namespace CommandLine::BackupCommand
