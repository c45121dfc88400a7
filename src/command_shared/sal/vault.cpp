#include "command_shared/sal/vault.h"

#include "command_shared/sal/archive_info.h"
#include "command_shared/sal/archive_resolution.h"
#include "domains/data_management/item_keys.h"
#include "domains/data_management/query_properties.h"
#include "framework/options/archive_option.h"
#include "framework/utils/execute_request.h"
#include "interfaces/archive.h"
#include "remoting/dml/access_token.h"

namespace Sal {

using namespace CommandLine;

Vault::Vault(RemoteAccess& target, std::u16string uri, AccessManagement::Logon credentials,
             bool includeDeletedImmutable)
  : Target(target),
    Uri(std::move(uri)),
    Credentials(std::move(credentials)),
    IncludeDeletedImmutable(includeDeletedImmutable) {}

namespace {

ArchiveAddress AddressOf(const std::u16string& uri, const AccessManagement::Logon& credentials,
                         const ArchiveOption& named, const std::u16string& password) {
  const LocationOption& location = named.GetLocationOption();
  return {.LocationUri = uri,
          .Credentials = credentials,
          .Name = named.GetArchiveName().value_or(u""),
          .Password = password,
          .ShownName = named.ShowArchiveName(),
          .ShownLocation = ShowVault(location, location.GetLocation().value_or(u""), uri)};
}

}  // namespace

Archive Vault::GetArchive(const ArchiveOption& named, const std::u16string& password) const {
  const Por::SharedUnit query = MakeQuery(password);
  Gtob::Gxt::Item found =
      FindArchiveItem(Target, AddressOf(Uri, Credentials, named, password), query);
  return {Target, std::move(found.ID), query};
}

void Vault::Reindex(const std::u16string& archivePassword) const {
  const std::vector<std::u16string> mediaIds;
  Call(Target, ArchiveManagement::ArchiveManager::MakeReindexLocationRequest(
                   Uri, mediaIds, archivePassword, Credentials));
}

void Vault::ReindexArchive(const ArchiveOption& named, const std::u16string& password) const {
  CommandLine::ReindexArchive(Target, AddressOf(Uri, Credentials, named, password)).ThrowIfFailed();
}

Por::SharedUnit Vault::MakeQuery(const std::u16string& archivePassword) const {
  Por::Unit query = Por::Composite();
  if (Credentials != AccessManagement::Logon{})
    Dml::Client::SetAccessToken(query, Credentials);
  if (!archivePassword.empty())
    DMS::AddArchivePasswordProperty(query, archivePassword);
  DMS::AddIncludeDeletedImmutableProperty(query, IncludeDeletedImmutable);
  return Por::Share(std::move(query));
}

}  // namespace Sal
