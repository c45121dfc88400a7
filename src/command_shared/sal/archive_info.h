#pragma once

#include <string>
#include <vector>

#include "definitions/types/credentials/logon.h"
#include "framework/host_api/item_provider.h"
#include "framework/host_api/remote_access.h"
#include "types/archive.h"

// What a target's archive service knows about one archive. Unless a function returns an Error, it
// throws the service's failure unchanged, and Code::NoArchiveInformation for an answer that names
// no archive or backup: no empty URI ever reaches a caller.
//
// An archive named by the user is found by FindArchiveItem, and only there: a name that no archive
// of the vault answers to, or several, is refused before anything else is asked or sent.

namespace CommandLine {

/// An archive as a user names it.
struct ArchiveAddress {
  std::u16string LocationUri;
  AccessManagement::Logon Credentials = {};
  /// Or its id.
  std::u16string Name;
  std::u16string Password = {};
  /// The name as every message quotes it: as the line shows the value that named it
  /// (ArchiveOption::ShowArchiveName), or as MaskValue shows a name that no option gave.
  std::u16string ShownName = {};
  /// The vault as every message quotes it: as the line shows the value that named it, where the
  /// lookup answered the same place. Empty: LocationUri without its password.
  std::u16string ShownLocation = {};
};

/// The vault of the address as a message quotes it (ArchiveAddress::ShownLocation).
std::u16string ShowLocation(const ArchiveAddress& archive);

/// Whether an archive's index, which may be stale, is rebuilt before anything is looked up in it.
enum class Reindexing { Skip, First };

/// What names the archive whose record is asked for: its own URI, or that of one of its backups.
enum class ArchiveNamed { ByItsUri, ByABackup };

/// The archive's record, with its Type and its Settings. The service's record is held to `uri`
/// before it is read: its ArchiveUri is `uri`, or, for an archive named by a backup, a folder above
/// it; compared as paths. A record of another archive, or two, are refused as contradictions
/// (Binding::Code::AnswerOfAnotherKey, Binding::Code::AnswerGivenTwice), which name both.
ArchiveManagement::ArchiveInfo RequestArchiveInfo(RemoteAccess& target, const std::u16string& uri,
                                                  const AccessManagement::Logon& credentials,
                                                  ArchiveNamed named);

/// The one archive that the vault lists under the name, read in `context` (see
/// MakeArchiveAccessOptions; it may be null). None, or a failure of the service, throws the error
/// of MakeArchiveListError; several throw Code::ArchiveNameAmbiguous, which lists their URIs. An
/// archive of another name, letter case included, given for the name throws
/// Code::ArchiveAnswerContradicted, which names both.
Gtob::Gxt::Item FindArchiveItem(RemoteAccess& target, const ArchiveAddress& archive,
                                const Por::SharedUnit& context);

/// The same after the archive's index is rebuilt, if asked: a failure to rebuild it is thrown as
/// MakeArchiveListError's.
Gtob::Gxt::Item FindArchiveItem(RemoteAccess& target, const ArchiveAddress& archive,
                                Reindexing reindexing, const Por::SharedUnit& context);

/// The URI of the archive that FindArchiveItem finds with the location's logon. It needs no
/// password.
std::u16string RequestArchiveUri(RemoteAccess& target, const ArchiveAddress& archive);

/// The URIs of the archive's backups, oldest first, those marked as deleted included. A service
/// whose descriptions of the backups are not those of the backups that it lists throws
/// Code::ArchiveAnswerContradicted.
std::vector<std::u16string> GetArchiveSliceUris(RemoteAccess& target, const ArchiveAddress& archive,
                                                Reindexing reindexing);

/// The same for an archive that the service has named by its URI, with no index rebuilt.
std::vector<std::u16string> GetArchiveSliceUris(RemoteAccess& target,
                                                const std::u16string& archiveUri,
                                                const std::u16string& password,
                                                const AccessManagement::Logon& credentials);

/// Rebuilds the archive's index and waits for that, even with --async. There is nothing to do, and
/// so no failure, for a managed vault and for a location to which the target has no access.
[[nodiscard]] Common::Error ReindexArchive(RemoteAccess& target, const ArchiveAddress& archive);

/// The failure to find an archive in its vault: Code::CannotListArchives, around the service's
/// failure or, when the service found nothing, around Code::ArchiveNotFound, which names the
/// archive as `shownName` shows it and its location as `shownLocation` shows it. Both are
/// placed at the caller.
Common::Error MakeArchiveListError(const Common::Error& failure, std::u16string_view shownName,
                                   std::u16string_view shownLocation,
                                   Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace CommandLine
