#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command_shared/sal/archive_info.h"
#include "framework/options/archive_option.h"

// From the options that name an archive or a backup to the URIs that requests carry. Failures are
// thrown as in archive_info.h; so is a location or a name that the option lacks.

namespace CommandLine {

/// The vault that the option names, by the URI by which the target's location service names it
/// (FindVaultUri of location_lookup.h): every call that finds the vault's archives or backups
/// names the vault so.
std::u16string FindVaultUri(RemoteAccess& target, const LocationOption& location);

/// With the vault as FindVaultUri names it.
ArchiveAddress GetArchiveAddress(RemoteAccess& target, const ArchiveOption& archive);

/// The vault `found` for the location's value `typed` as a message quotes it: as the line shows
/// the value where the lookup answered the same place, or with the head that the value shows where
/// the line keeps back its tail and the place found begins so; else empty
/// (ArchiveAddress::ShownLocation).
std::u16string ShowVault(const LocationOption& location, std::u16string_view typed,
                         std::u16string_view found);

/// A context for ItemProvider with the location's credentials and the archive's password, as far
/// as they were given. Never null.
Por::SharedUnit MakeArchiveAccessOptions(const ArchiveOption& archive);

/// Looks for the archive in the vault as GetArchiveAddress names it. Where the service names the
/// vault other than as typed, and the archive is not found there, the failure names both.
std::u16string FindArchiveUri(RemoteAccess& target, const ArchiveOption& archive);

/// An archive found by its name, and its backups.
struct ArchiveBackups {
  std::u16string ArchiveUri;
  /// Oldest first.
  std::vector<std::u16string> Backups;
};

/// Reindexes the archive, and gives the URIs of its backups, oldest first.
std::vector<std::u16string> ResolveArchiveSlices(RemoteAccess& target,
                                                 const ArchiveOption& archive);
/// The same with the archive's URI, for an action on the archive whose backups they are.
ArchiveBackups ResolveArchiveBackups(RemoteAccess& target, const ArchiveOption& archive);

/// The URI of the backup with this id, or of the newest for an empty id; see GetSliceURIBySliceID.
std::u16string ResolveBackupUri(RemoteAccess& target, const ArchiveOption& archive,
                                std::u16string_view backupId, Reindexing reindexing);

/// The same with the id of an option, which may be left out.
std::u16string ResolveBackupUriForOption(RemoteAccess& target, const ArchiveOption& archive,
                                         const TextOption& backup, Reindexing reindexing);

}  // namespace CommandLine
