#include "command_shared/sal/archive_resolution.h"

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "command_shared/sal/backup_uri.h"
#include "domains/data_management/query_properties.h"
#include "framework/utils/execute_request.h"
#include "interfaces/location.h"
#include "machine_lookups/location_lookup.h"
#include "messages/sal.h"
#include "remoting/dml/access_token.h"
#include "requests/binding/answer_key.h"

namespace CommandLine {

std::u16string FindVaultUri(RemoteAccess& target, const LocationOption& location) {
  return FindVaultUri(target, location.GetUri(&target), location.GetLogon());
}

ArchiveAddress GetArchiveAddress(RemoteAccess& target, const ArchiveOption& archive) {
  const LocationOption& location = archive.GetLocationOption();
  const std::u16string typed = RequireValue(location.GetLocation(&target));
  std::u16string found = FindVaultUri(target, typed, location.GetLogon());
  std::u16string shown = ShowVault(location, typed, found);
  return {.LocationUri = std::move(found),
          .Credentials = location.GetLogon(),
          .Name = RequireValue(archive.GetArchiveName()),
          .Password = archive.GetPassword().value_or(u""),
          .ShownName = archive.ShowArchiveName(),
          .ShownLocation = std::move(shown)};
}

std::u16string ShowVault(const LocationOption& location, std::u16string_view typed,
                         std::u16string_view found) {
  std::u16string shown = location.ShownValue();
  if (Binding::IsSamePath(found, typed))
    return shown;
  // A value whose tail the line keeps back shows its head as typed: the place found that begins
  // with the same head, as a lookup that drops a separator at the end answers it, shows so too.
  if (shown.ends_with(u'*')) {
    shown.pop_back();
    if (typed.starts_with(shown) && found.starts_with(shown) && found.size() > shown.size())
      return shown + u'*';
  }
  return {};
}

Por::SharedUnit MakeArchiveAccessOptions(const ArchiveOption& archive) {
  Por::Unit context = Por::Composite();
  if (const LocationOption& location = archive.GetLocationOption(); location.GetCredentials())
    Dml::Client::SetAccessToken(context, location.GetLogon());
  if (const auto password = archive.GetPassword())
    DMS::AddArchivePasswordProperty(context, *password);
  return Por::Share(std::move(context));
}

std::u16string FindArchiveUri(RemoteAccess& target, const ArchiveOption& archive) {
  const std::u16string asked = RequireValue(archive.GetLocationOption().GetLocation(&target));
  const ArchiveAddress address = GetArchiveAddress(target, archive);
  try {
    return RequestArchiveUri(target, address);
  } catch (const Common::Error& failure) {
    // A location may be known by a URI other than its storage's; where the archive is not found
    // there, the user is told both, not only the URI that nobody typed.
    if (Binding::IsSamePath(address.LocationUri, asked))
      throw;
    throw Common::Error(failure.GetCode(),
                        Common::Format(Msg::LocationKnownAs, Common::MaskAddressPassword(asked),
                                       Common::MaskAddressPassword(address.LocationUri)))
        .SetNested(failure);
  }
}

std::vector<std::u16string> ResolveArchiveSlices(RemoteAccess& target,
                                                 const ArchiveOption& archive) {
  return ResolveArchiveBackups(target, archive).Backups;
}

ArchiveBackups ResolveArchiveBackups(RemoteAccess& target, const ArchiveOption& archive) {
  const ArchiveAddress address = GetArchiveAddress(target, archive);
  ReindexArchive(target, address).ThrowIfFailed();
  std::u16string uri = RequestArchiveUri(target, address);
  std::vector<std::u16string> backups =
      GetArchiveSliceUris(target, uri, address.Password, address.Credentials);
  return {.ArchiveUri = std::move(uri), .Backups = std::move(backups)};
}

std::u16string ResolveBackupUri(RemoteAccess& target, const ArchiveOption& archive,
                                std::u16string_view backupId, Reindexing reindexing) {
  const auto uris = GetArchiveSliceUris(target, GetArchiveAddress(target, archive), reindexing);
  return GetSliceURIBySliceID(backupId, uris);
}

std::u16string ResolveBackupUriForOption(RemoteAccess& target, const ArchiveOption& archive,
                                         const TextOption& backup, Reindexing reindexing) {
  return ResolveBackupUri(target, archive, backup.ValueOr({}).Typed(), reindexing);
}

}  // namespace CommandLine
